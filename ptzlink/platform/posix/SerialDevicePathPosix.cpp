#include <fstream>
#include <sstream>
#include <string>

#include "ptzlink/platform/IniText.h"
#include "ptzlink/platform/SerialDevicePath.h"

namespace ptz {

std::string SerialDevicePath(int cameraNumber) {
    // The configuration file, VN/Vireon.ini below the current directory.
    std::ifstream in("VN/Vireon.ini", std::ios::binary);
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        auto path = ini::FindValue(text.str(), "Ports", "COM" + std::to_string(cameraNumber));
        if (path && !path->empty()) return *path;
    }
    return "/dev/ttyS" + std::to_string(cameraNumber - 1);
}

}  // namespace ptz
