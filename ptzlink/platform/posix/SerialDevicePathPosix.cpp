#include <string>

#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/platform/SerialDevicePath.h"

namespace ptz {

std::string SerialDevicePath(int cameraNumber) {
    // The configuration file, VN/Vireon.ini below the current directory.
    const std::string key = "COM" + std::to_string(cameraNumber);
    std::string path = ProfileGetString("Ports", key.c_str(), ".\\VN\\Vireon.ini");
    if (!path.empty()) return path;
    return "/dev/ttyS" + std::to_string(cameraNumber - 1);
}

}  // namespace ptz
