// SlotConfig: what ptzctl reads from the library's configuration file VN/Vireon.ini (section
// "Ptzlink": Total, DetectAll, CameraDevice1..30; section "Ports": COM<n> device paths), for
// showing slots and explaining why a camera is missing. The library itself reads the file on its
// own; this is a read-only view of the same text.
//
// Thread-safety: none; a value type.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace ptzctl {

struct SlotConfig {
    bool found = false;  // the file could be read
    int total = 0;
    int detectAll = 0;
    std::array<int, 30> typeCodes{};   // index 0 = slot 1
    std::map<int, std::string> ports;  // camera number -> device path

    // Reads path; a missing file gives found = false and every value 0.
    static SlotConfig Load(const std::string& path);

    // Slot numbers (1-based) of the configured slots, in ordinal order.
    std::vector<int> ConfiguredSlots() const;
    // The device that camera number n opens on this system.
    std::string DevicePath(int cameraNumber) const;
};

// The driver family of a type code ("XOR frame", "Pelco-D" ...), or "unknown".
const char* TypeName(int typeCode, int slot);
// True when the library has a driver for the type code in that slot.
bool HasDriver(int typeCode, int slot);

}  // namespace ptzctl
