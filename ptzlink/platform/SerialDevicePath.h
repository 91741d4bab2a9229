// Where a serial port name leads on this system.
//
// Thread-safety: reentrant; reads the configuration file through the profile functions (once per
// read scope).
#pragma once

#include <string>

namespace ptz {

// The device path of camera number n: the text of key "COM<n>" in section "Ports" of the
// configuration file when present and not empty, otherwise /dev/ttyS<n-1>.
std::string SerialDevicePath(int cameraNumber);

}  // namespace ptz
