// PortProbe: a look at a serial device from outside the library, to tell a user why a camera
// is missing: the device is absent, held by another program, or free (so the camera itself did
// not answer).
//
// Thread-safety: reentrant.
#pragma once

#include <string>

namespace ptzctl {

enum class PortCondition { kFree, kBusy, kMissing };

// Opens the device without waiting and tries the exclusive lock that the library takes.
PortCondition ProbePort(const std::string& device);

}  // namespace ptzctl
