// BlockingProfile: the serial channel as the VISCA family uses it: 9600 8N1 without flow
// control, DTR raised, synchronous reads and writes bounded by the port time-outs that the
// driver family chooses.
//
// Thread-safety: none; see SerialChannel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ptzlink/serial/SerialChannel.h"

namespace ptz {

class BlockingProfile : public SerialChannel {
  public:
    ~BlockingProfile() override { ClosePort(); }

    // Opens the port of cameraNumber with the line settings built from nothing and the given
    // time-outs. Returns 0, -4 (the port cannot be opened) or -3 (settings or time-outs refused;
    // the port is closed again).
    int OpenPort(int cameraNumber, const SerialTimeouts& timeouts, NameForm form = NameForm::kColonDot);
    // The same with another baud rate and parity in those line settings (a Pelco-D dome: 2400
    // baud, SerialLineSettings::kEvenParity).
    int OpenPort(int cameraNumber, const SerialTimeouts& timeouts, NameForm form, uint32_t baudRate,
                 uint8_t parity);

    // Sends count bytes; false without a port or when the write fails.
    bool Write(const uint8_t* bytes, size_t count);

    // One read of up to *count bytes, ended by the time-outs; *count gets the number read.
    // False without a port or when the read fails.
    bool Read(uint8_t* buffer, size_t* count);

    // At most this many bytes are drained at once (the size of a Windows input queue).
    static constexpr int kDrainLimit = 4096;

    // Reads single bytes until a read delivers none, kDrainLimit bytes were read or the stop check
    // says true. True.
    bool DrainInput();
};

}  // namespace ptz
