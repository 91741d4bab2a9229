#include "ptzlink/serial/SerialChannel.h"

namespace ptz {

std::string SerialChannel::PortName(int cameraNumber, NameForm form) {
    // Only COM1 ... COM9 are device names without the device prefix: "COM12:." would name a file.
    if (form == NameForm::kDevice || cameraNumber >= 10) return "\\\\.\\COM" + std::to_string(cameraNumber);
    return "COM" + std::to_string(cameraNumber) + ":.";
}

}  // namespace ptz
