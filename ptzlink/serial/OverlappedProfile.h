// OverlappedProfile: the serial channel as the Canon driver uses it: 9600 8N1 with CTS flow
// control, a presence check on CTS, short read time-outs and bounded polling loops that read one
// byte per poll.
//
// Thread-safety: none; see SerialChannel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ptzlink/serial/SerialChannel.h"

namespace ptz {

class OverlappedProfile : public SerialChannel {
  public:
    // Polls of ReadUntil, DiscardStale and Skip. A poll that finds no byte waits for one, at most
    // the poll's wait (a Windows Sleep(1) lasts a timer tick, 1 to 16 ms): ReadUntil gives a
    // camera about 100 ms to answer, DiscardStale, which expects silence, costs about 50 ms, and
    // Skip gives about 5 s for a notice. On a device that has gone the polls do not wait.
    static constexpr int kReadUntilPolls = 50;
    static constexpr int kReadUntilPollWaitMs = 2;
    static constexpr int kDiscardPollWaitMs = 1;
    static constexpr int kSkipPolls = 5000;
    static constexpr int kSkipPollWaitMs = 1;

    // While the stop check (SerialChannel) says true, ReadUntil, DiscardStale and Skip end at their
    // next poll (Skip then returns false).

    ~OverlappedProfile() override { ClosePort(); }

    // Opens and configures the port of cameraNumber, then drops stale input up to the
    // terminator. Returns 0, or -3 (a system object or the line state cannot be read), -4 (the
    // port cannot be opened) or -1 (line settings refused, or CTS off: nothing attached).
    int OpenPort(int cameraNumber, uint8_t terminator, NameForm form = NameForm::kColonDot);

    // Lowers DTR and RTS, drops both queues and closes the port.
    void ClosePort() override;

    // Sends count bytes. True whenever the port is open (a lost request shows as a missing
    // reply); false without a port.
    bool Write(const uint8_t* bytes, size_t count);

    // Reads at most *count bytes of what has already arrived; *count gets the number read.
    // Always true (no port: 0 bytes).
    bool ReadAvailable(uint8_t* buffer, size_t* count);

    // Reads byte by byte until the terminator arrives, max bytes are stored or the polls are
    // used up; *count gets the number stored. False only without a port.
    bool ReadUntil(uint8_t* buffer, size_t max, uint8_t terminator, size_t* count);

    // Drops stale input: reads like ReadUntil into a 16-byte scratch buffer, with the short poll
    // wait of a read that expects nothing. False only without a port.
    bool DiscardStale(uint8_t terminator);

    // Consumes exactly count % 256 further bytes within the polls; false when fewer came.
    bool Skip(unsigned count);

  private:
    bool ReadUntilPolling(uint8_t* buffer, size_t max, uint8_t terminator, size_t* count, int pollWaitMs);
};

}  // namespace ptz
