/*
 * Opens a camera's port with a full set of line settings and passes each read and write on to it
 * as one blocking call. OpenPort has to succeed first: without a port Write and Read return false,
 * while DrainInput, which is built on Read, returns true at once.
 */
#include "ptzlink/serial/BlockingProfile.h"

#include "ptzlink/serial/PortTransport.h"

namespace ptz {

int BlockingProfile::OpenPort(int cameraNumber, const SerialTimeouts& timeouts, NameForm form) {
    return OpenPort(cameraNumber, timeouts, form, 9600, SerialLineSettings::kNoParity);
}

int BlockingProfile::OpenPort(int cameraNumber, const SerialTimeouts& timeouts, NameForm form,
                              uint32_t baudRate, uint8_t parity) {
    // A network port waits for a host name's address at most as long as a reply may take.
    const int replyLimitMs = static_cast<int>(timeouts.readTotalConstant + 8 * timeouts.readTotalMultiplier +
                                              timeouts.writeTotalConstant);
    // The limit adds the time allowed for an 8-byte read to the constant part of the write time: a
    // read constant of 100, a read multiplier of 10 and a write constant of 50 give 100 + 80 + 50
    // = 230 ms.
    port_ = OpenPortTransport(PortName(cameraNumber, form), SerialIoMode::kBlocking, replyLimitMs);
    if (!port_) return -4;
    SerialLineSettings line;
    line.baudRate = baudRate;
    line.binary = true;
    line.parityCheck = false;
    line.outxCtsFlow = false;
    line.outxDsrFlow = false;
    line.dtrControl = SerialLineSettings::kControlEnable;
    line.rtsControl = SerialLineSettings::kControlDisable;
    line.outX = false;
    line.inX = false;
    line.nullStrip = false;
    line.xonLim = 2048;
    line.xoffLim = 512;
    line.byteSize = 8;
    line.parity = parity;
    line.stopBits = SerialLineSettings::kOneStopBit;
    line.xonChar = 0x11;
    line.xoffChar = 0x13;
    line.errorChar = 0;
    line.eofChar = 0x1A;
    line.evtChar = 0;
    // The time-outs are tried only after the line settings were accepted; a refusal of either
    // gives the same -3.
    if (!port_->SetLineSettings(line) || !port_->SetTimeouts(timeouts)) {
        ClosePort();
        return -3;
    }
    return 0;
}

bool BlockingProfile::Write(const uint8_t* bytes, size_t count) {
    if (!port_) return false;
    size_t written = 0;
    return port_->Write(bytes, count, &written);
}

bool BlockingProfile::Read(uint8_t* buffer, size_t* count) {
    if (!port_) return false;
    size_t got = 0;
    // On failure *count still holds the requested size, so a caller must test the result before
    // using the count.
    if (!port_->Read(buffer, *count, &got)) return false;
    *count = got;
    return true;
}

bool BlockingProfile::DrainInput() {
    // Bounded: a device that sends without end must not hold the caller for ever.
    for (int i = 0; i < kDrainLimit && !Stopping(); ++i) {
        uint8_t byte;
        size_t n = 1;
        // A failed read ends the drain in the same way as silence, so the result does not tell the
        // two apart.
        if (!Read(&byte, &n) || n == 0) return true;
    }
    return true;
}

}  // namespace ptz
