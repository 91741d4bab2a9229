// PortTransport: what a camera number's port leads to. A port entry of the configuration (key
// "COM<n>" of section "Ports") that names the network (see NetworkEndpoint) gives a network
// transport; anything else opens the serial port as before (on POSIX the entry may name the
// device; on Windows COM<n> keeps its own meaning and only network entries are read).
//
// Thread-safety: reentrant.
#pragma once

#include <memory>
#include <string>

#include "ptzlink/platform/SerialPort.h"

namespace ptz {

// The text of the port entry of a camera number ("" when there is none).
std::string PortEntry(int cameraNumber);

// The camera address that the network entry of a camera number names ("#N"), or 0 when it names
// none (every serial port, every entry without an address): the addressed families then keep
// address 1.
int PortCameraAddress(int cameraNumber);

// Opens the port of the given name (see OpenSerialPort) or the network transport its camera
// number's entry names. A network transport is started without waiting for the connection; a
// host name is resolved within replyLimitMs at most. Null when nothing can be opened, with the
// reason in *error when given (a malformed or unresolvable network entry: kCannotOpen).
std::unique_ptr<SerialPort> OpenPortTransport(const std::string& name, SerialIoMode mode, int replyLimitMs,
                                              SerialOpenError* error = nullptr);

}  // namespace ptz
