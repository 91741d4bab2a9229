// NetworkTransport: a serial port that is a network connection: the raw bytes of a camera behind
// a serial-device server or on its own raw TCP port (a stream), or raw datagrams (one per write).
// It offers the serial channel the calls of a serial port with their time-out rules, so both
// profiles keep their reads, polls and drains: a read ends when its buffer is full, when more than
// the read interval passes between two arrivals, or when the total read time has passed. The line
// settings, modem lines and queue sizes belong to the server's serial side and are accepted as
// given; clear-to-send is unknown (the first exchange shows whether a camera answers).
//
// A reset or closed stream, and a datagram refused or unreachable, make the port gone
// (SerialPort::Gone), which the driver reports as a lost connection; a new port reconnects.
//
// Thread-safety: none; the owning driver serialises access (see SerialChannel).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "ptzlink/platform/NetworkSocket.h"
#include "ptzlink/platform/SerialPort.h"

namespace ptz {

class NetworkTransport : public SerialPort {
  public:
    // Write time-out used when the profile's write time-outs are zero (wait for the whole count):
    // the network never waits without a bound.
    static constexpr int kUnboundedWriteMs = 2000;

    explicit NetworkTransport(std::unique_ptr<NetworkSocket> socket);

    bool GetLineSettings(SerialLineSettings* settings) override;
    bool SetLineSettings(const SerialLineSettings& settings) override;
    bool SetTimeouts(const SerialTimeouts& timeouts) override;
    bool SetupQueues(uint32_t, uint32_t) override { return true; }
    // Drops what has arrived and not been read.
    bool Purge() override;
    bool SetDtr(bool) override { return true; }
    bool SetRts(bool) override { return true; }
    CtsLine GetCts() override { return CtsLine::kUnknown; }
    // Sends within the write time-outs. A time-out reports true with *written 0 (the request is
    // lost, as on a serial line); a lost connection reports false.
    bool Write(const uint8_t* data, size_t count, size_t* written) override;
    bool Read(uint8_t* buffer, size_t count, size_t* got) override;
    // Takes in what has arrived (without waiting) and returns how much is waiting to be read.
    size_t ClearErrorsAndCountInput() override;
    bool WaitForInput(int ms) override;
    bool Gone() override;

  protected:
    // Receives one arrival (a stream's bytes, one datagram), waiting at most waitMs, and appends
    // what it carries for the reader to input_. kDone when something arrived, even if nothing of
    // it is for the reader.
    virtual SocketResult Pull(int waitMs);
    // Sends one write's bytes.
    virtual SocketResult SendBytes(const uint8_t* data, size_t count, int waitMs);
    // A read or a wait for input ended without anything arriving since the last write.
    virtual void NothingHeard() {}

    NetworkSocket& socket() { return *socket_; }
    void MarkLost() { lost_ = true; }
    const SerialTimeouts& timeouts() const { return timeouts_; }

    std::deque<uint8_t> input_;  // arrived, not yet read

  private:
    std::unique_ptr<NetworkSocket> socket_;
    SerialTimeouts timeouts_;
    SerialLineSettings line_;
    bool lost_ = false;
};

}  // namespace ptz
