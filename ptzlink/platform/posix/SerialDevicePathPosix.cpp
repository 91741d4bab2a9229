#include <fstream>
#include <string>

#include "ptzlink/platform/SerialDevicePath.h"

namespace ptzlink {
namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Key "COM<n>" of section "Ports" of VN/Vireon.ini below the current directory.
std::string ConfiguredPath(int cameraNumber) {
    std::ifstream in("VN/Vireon.ini");
    if (!in) return {};
    const std::string key = "COM" + std::to_string(cameraNumber);
    bool inPorts = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t.front() == '[') {
            size_t close = t.find(']');
            inPorts = close != std::string::npos && SameText(Trim(t.substr(1, close - 1)), "Ports");
            continue;
        }
        if (!inPorts) continue;
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (SameText(Trim(t.substr(0, eq)), key)) return Trim(t.substr(eq + 1));
    }
    return {};
}

}  // namespace

std::string SerialDevicePath(int cameraNumber) {
    std::string configured = ConfiguredPath(cameraNumber);
    if (!configured.empty()) return configured;
    return "/dev/ttyS" + std::to_string(cameraNumber - 1);
}

}  // namespace ptzlink
