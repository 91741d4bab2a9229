// ReplyWaitScale: a factor on the reply waits of the ports (the read time-outs a port is given and
// the waits for input). It is 1, and the waits are exactly what the drivers ask for, unless a test
// installs its own with SetReplyWaitScale: the driver tests that talk to simulated cameras in real
// time stretch the waits, so that a simulator that is late on a busy machine still answers in time.
// The POSIX serial ports and the network transports apply it when they are given time-outs and
// when they wait for input.
// Thread-safe.
#pragma once

#include <cstdint>

#include "ptzlink/platform/SerialPort.h"

namespace ptz {

// The factor in use now (at least 1).
int ReplyWaitScale();
// Installs `*factor` as the factor (nullptr: back to 1) and returns what was installed before
// (nullptr for the default). The caller keeps ownership; install it before ports are opened.
const int* SetReplyWaitScale(const int* factor);
// `ms` scaled by the factor in use, kept within the range of an int.
std::int64_t ScaleReplyWait(std::int64_t ms);
// The read time-outs (interval, multiplier, constant) scaled by the factor in use; the write ones as given.
SerialTimeouts ScaleReadTimeouts(const SerialTimeouts& timeouts);

}  // namespace ptz
