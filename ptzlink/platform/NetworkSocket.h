// NetworkSocket: one connected TCP or UDP socket, seen through the few calls that the network
// transports of the serial channel use. Every call waits at most the time it is given; none blocks
// without a bound. A connection is started by ConnectSocket and completes in the background: the
// first send waits for it within its own time limit.
//
// Thread-safety: none. One owner uses a socket at a time; the owning driver serialises access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ptz {

enum class SocketKind { kStream, kDatagram };

// How a send or a receive ended: done, nothing within the time given, or the connection is lost
// (reset, refused, unreachable, closed by the peer).
enum class SocketResult { kDone, kTimedOut, kLost };

class NetworkSocket {
  public:
    virtual ~NetworkSocket() = default;  // closes the socket

    // Sends count bytes (a datagram socket: one datagram), waiting at most waitMs for the
    // connection to complete and for room to send. kTimedOut when not all of it went within that.
    virtual SocketResult Send(const uint8_t* data, size_t count, int waitMs) = 0;
    // Receives what has arrived: up to count bytes of the stream, or one datagram (cut to count
    // bytes). Waits at most waitMs for something to arrive (0: looks only). *got gets the number
    // received; kTimedOut with *got 0 when nothing came.
    virtual SocketResult Receive(uint8_t* buffer, size_t count, size_t* got, int waitMs) = 0;
    // True once the connection is known to be lost; checks without sending or receiving data.
    virtual bool Lost() = 0;
};

// Starts a connection to host:port (a numeric IPv4 or IPv6 address or a name). A name is resolved
// on a thread of its own, and the caller waits at most resolveWaitMs for the answer; an answer that
// comes later is kept for the next call with the same name. Returns null when the name does not
// resolve (or not in time) or no socket can be made; a connection refused later shows as lost.
std::unique_ptr<NetworkSocket> ConnectSocket(const std::string& host, uint16_t port, SocketKind kind,
                                             int resolveWaitMs);

}  // namespace ptz
