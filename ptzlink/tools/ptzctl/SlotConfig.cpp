/*
 * Reads the camera slots and serial ports from an ini file and answers questions about them. Load
 * passes the file to ini_parse, which calls OnEntry for each entry; that fills the SlotConfig
 * handed through as the user pointer, and unknown sections and keys are ignored. Slots are
 * numbered from 1, while the type codes are stored from index 0.
 */
#include "ptzlink/tools/ptzctl/SlotConfig.h"

#include <ini.h>
#include <strings.h>

#include <cstdlib>

namespace ptzctl {
namespace {

// The profile functions' reading of an integer: leading digits with an optional sign, else 0.
int ProfileInt(const char* text) {
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

// Slot number of "CameraDevice<n>" (1..30), or 0.
int SlotOfKey(const char* key, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (strncasecmp(key, prefix, n) != 0) return 0;
    char* end = nullptr;
    const long slot = std::strtol(key + n, &end, 10);
    // "CameraDevice7" gives 7; "CameraDevice", "CameraDevice07", "CameraDevice7x" and
    // "CameraDevice31" all give 0.
    if (end == key + n || *end != '\0' || slot < 1 || slot > 30 || key[n] == '0') return 0;
    return static_cast<int>(slot);
}

int OnEntry(void* user, const char* section, const char* key, const char* value) {
    auto* config = static_cast<SlotConfig*>(user);
    if (strcasecmp(section, "Ptzlink") == 0) {
        if (strcasecmp(key, "Total") == 0) config->total = ProfileInt(value);
        if (strcasecmp(key, "DetectAll") == 0) config->detectAll = ProfileInt(value);
        if (int slot = SlotOfKey(key, "CameraDevice")) config->typeCodes[slot - 1] = ProfileInt(value);
    } else if (strcasecmp(section, "Ports") == 0) {
        // An empty value is not stored, so DevicePath falls back to the default device for that
        // number.
        if (int n = SlotOfKey(key, "COM"); n != 0 && value[0] != '\0') config->ports[n] = value;
    }
    // For inih, nonzero means the entry was handled; 0 would be reported as an error.
    return 1;
}

}  // namespace

SlotConfig SlotConfig::Load(const std::string& path) {
    SlotConfig config;
    // Negative means the file could not be read. A positive result is the line of a parse error,
    // and such a file still counts as found.
    config.found = ini_parse(path.c_str(), &OnEntry, &config) >= 0;
    return config;
}

std::vector<int> SlotConfig::ConfiguredSlots() const {
    std::vector<int> slots;
    for (int i = 0; i < 30; ++i)
        if (typeCodes[i] != 0) slots.push_back(i + 1);
    return slots;
}

std::string SlotConfig::DevicePath(int cameraNumber) const {
    auto it = ports.find(cameraNumber);
    if (it != ports.end()) return it->second;
    // COM numbers start at 1 and ttyS numbers at 0, so COM1 is /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(cameraNumber - 1);
}

const char* TypeName(int typeCode, int slot) {
    switch (typeCode) {
        case 1:
            return "VISCA";
        case 2:
            return "Canon VC-C";
        case 3:
            return "VISCA variant";
        case 4:
            return "XOR frame";
        case 5:
            return "asterisk frame";
        case 9:
            return slot == 30 ? "capture device" : "capture device (slot 30 only)";
        case 10:
            return "Pelco-D";
        default:
            return "unknown";
    }
}

bool HasDriver(int typeCode, int slot) {
    return (typeCode >= 1 && typeCode <= 5) || typeCode == 10 || (typeCode == 9 && slot == 30);
}

}  // namespace ptzctl
