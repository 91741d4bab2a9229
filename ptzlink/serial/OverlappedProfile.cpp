/*
 * Opens a camera's port, checks that something is attached, and reads replies by polling. OpenPort
 * goes on to queues, time-outs, DTR and RTS only after the line settings and the CTS check have
 * passed. ReadAvailable takes what has already arrived, and the terminator and skip loops call it
 * for one byte at a time, waiting only after a poll that found nothing. Failed transfers are not
 * reported to the caller: the port's errors are cleared and the loss shows as missing bytes.
 */
#include "ptzlink/serial/OverlappedProfile.h"

#include "ptzlink/serial/PortTransport.h"

namespace ptz {

int OverlappedProfile::OpenPort(int cameraNumber, uint8_t terminator, NameForm form) {
    SerialOpenError error = SerialOpenError::kNone;
    // A network port waits for a host name's address at most as long as ReadUntil waits.
    constexpr int kReplyLimitMs = kReadUntilPolls * kReadUntilPollWaitMs;
    port_ = OpenPortTransport(PortName(cameraNumber, form), SerialIoMode::kOverlapped, kReplyLimitMs, &error);
    if (!port_) return error == SerialOpenError::kSystemObject ? -3 : -4;

    SerialLineSettings line;
    // Starting from the port's current settings keeps the fields that are not assigned below, such
    // as the XON and XOFF characters and limits.
    if (!port_->GetLineSettings(&line)) {
        ClosePort();
        return -3;
    }
    line.baudRate = 9600;
    line.byteSize = 8;
    line.parity = SerialLineSettings::kNoParity;
    line.stopBits = SerialLineSettings::kOneStopBit;
    line.binary = true;
    line.parityCheck = true;
    line.outxCtsFlow = true;
    line.outxDsrFlow = false;
    line.rtsControl = SerialLineSettings::kControlEnable;
    line.outX = false;
    line.inX = false;
    line.nullStrip = false;
    if (!port_->SetLineSettings(line)) {
        ClosePort();
        return -1;
    }
    // CTS off means nothing that answers is attached. A device that cannot report its modem
    // lines passes: its presence shows in the first exchange.
    if (port_->GetCts() == CtsLine::kOff) {
        ClosePort();
        return -1;
    }
    port_->SetupQueues(4096, 4096);
    port_->Purge();
    SerialTimeouts timeouts;
    timeouts.readInterval = 100;
    timeouts.readTotalMultiplier = 0;
    timeouts.readTotalConstant = 100;
    // A write may take 100 ms for each byte plus 100 ms: 700 ms for 6 bytes.
    timeouts.writeTotalMultiplier = 100;
    timeouts.writeTotalConstant = 100;
    port_->SetTimeouts(timeouts);
    port_->SetDtr(true);
    port_->SetRts(true);

    // The purge dropped only what had arrived by then; this catches a late rest, and the open
    // succeeds whether or not anything was found.
    DiscardStale(terminator);
    return 0;
}

void OverlappedProfile::ClosePort() {
    // The destructor calls this again after an explicit close; the second call finds no port and
    // does nothing.
    if (!port_) return;
    port_->SetDtr(false);
    port_->SetRts(false);
    port_->Purge();
    port_.reset();
}

bool OverlappedProfile::Write(const uint8_t* bytes, size_t count) {
    if (!port_) return false;
    size_t written = 0;
    if (!port_->Write(bytes, count, &written)) port_->ClearErrorsAndCountInput();
    return true;
}

bool OverlappedProfile::ReadAvailable(uint8_t* buffer, size_t* count) {
    if (!port_) {
        *count = 0;
        return true;
    }
    // Asking for no more than is already waiting keeps the read from sitting out its time-out for
    // the rest: room for 16 with 3 bytes waiting reads 3.
    size_t k = std::min(*count, port_->ClearErrorsAndCountInput());
    // A second look picks up a byte that came in just after the first count.
    if (k == 0) k = std::min(*count, port_->ClearErrorsAndCountInput());
    if (k == 0) {
        *count = 0;
        return true;
    }
    size_t got = 0;
    if (!port_->Read(buffer, k, &got)) port_->ClearErrorsAndCountInput();
    *count = got;
    return true;
}

bool OverlappedProfile::ReadUntil(uint8_t* buffer, size_t max, uint8_t terminator, size_t* count) {
    return ReadUntilPolling(buffer, max, terminator, count, kReadUntilPollWaitMs);
}

bool OverlappedProfile::DiscardStale(uint8_t terminator) {
    uint8_t scratch[16];
    size_t dropped = 0;
    return ReadUntilPolling(scratch, sizeof(scratch), terminator, &dropped, kDiscardPollWaitMs);
}

bool OverlappedProfile::ReadUntilPolling(uint8_t* buffer, size_t max, uint8_t terminator, size_t* count,
                                         int pollWaitMs) {
    *count = 0;
    if (!port_) return false;
    size_t stored = 0;
    // A poll is spent on each stored byte as well as on each miss: a 10-byte reply leaves 40 polls
    // for waiting, at most 80 ms at 2 ms each.
    for (int poll = 0; poll < kReadUntilPolls && stored < max && !Stopping(); ++poll) {
        size_t n = 1;
        ReadAvailable(buffer + stored, &n);
        if (n == 1) {
            ++stored;
            if (stored == max) break;
            // The terminator is stored and counted too, so a caller finds it as the last byte
            // unless max or the polls ended the read first.
            if (buffer[stored - 1] == terminator) break;
        } else {
            port_->WaitForInput(pollWaitMs);
        }
    }
    *count = stored;
    return true;
}

bool OverlappedProfile::Skip(unsigned count) {
    // Only the low eight bits count: 258 asks for 2 bytes.
    const unsigned want = count % 256;
    unsigned total = 0;
    for (int poll = 0; poll < kSkipPolls && !Stopping(); ++poll) {
        uint8_t scratch;
        size_t n = 1;
        ReadAvailable(&scratch, &n);
        // Single-byte reads let the count stop exactly: when 2 are wanted, a third byte stays in
        // the port for the next read.
        total += static_cast<unsigned>(n);
        if (total == want) return true;
        if (n == 0) {
            // Without a port ReadAvailable reports 0 bytes rather than failing, so the pointer has
            // to be tested before the wait.
            if (!port_) continue;
            port_->WaitForInput(kSkipPollWaitMs);
        }
    }
    return false;
}

}  // namespace ptz
