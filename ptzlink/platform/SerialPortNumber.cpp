/*
 * Reads the digits right after the first "COM" in a port name, so "COM12:." gives 12.
 */
#include "ptzlink/platform/SerialPort.h"

namespace ptz {

int SerialPortNumber(const std::string& name) {
    size_t at = name.find("COM");
    if (at == std::string::npos) return 0;
    int n = 0;
    bool any = false;
    for (size_t i = at + 3; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        n = n * 10 + (name[i] - '0');
        any = true;
        // Stops long digit runs before n can overflow.
        if (n > 100000) return 0;
    }
    return any ? n : 0;
}

}  // namespace ptz
