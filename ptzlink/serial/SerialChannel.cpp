#include "ptzlink/serial/SerialChannel.h"

namespace ptz {

std::string SerialChannel::PortName(int cameraNumber, NameForm form) {
    if (form == NameForm::kDevice) return "\\\\.\\COM" + std::to_string(cameraNumber);
    return "COM" + std::to_string(cameraNumber) + ":.";
}

}  // namespace ptz
