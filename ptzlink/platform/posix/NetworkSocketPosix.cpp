// NetworkSocket over POSIX sockets: non-blocking, poll for every wait.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "ptzlink/platform/HostResolver.h"
#include "ptzlink/platform/NetworkSocket.h"

namespace ptz {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Resolves with getaddrinfo and copies only the first result into `out`. The result list is freed
// before returning, so the address has to be copied rather than pointed to. An address larger than
// `out->bytes` counts as not found, and `out` is then left untouched.
bool Lookup(const std::string& host, uint16_t port, bool datagram, int flags, ResolvedAddress* out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = datagram ? SOCK_DGRAM : SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) return false;
    bool found = false;
    if (list->ai_addrlen <= sizeof(out->bytes)) {
        std::memcpy(out->bytes, list->ai_addr, list->ai_addrlen);
        out->length = list->ai_addrlen;
        found = true;
    }
    freeaddrinfo(list);
    return found;
}
// AI_NUMERICHOST accepts only literal addresses, so this lookup never waits for a name server.
// ConnectSocket hands both variants to ResolveHost.
bool LookupNumeric(const std::string& host, uint16_t port, bool datagram, ResolvedAddress* out) {
    return Lookup(host, port, datagram, AI_NUMERICHOST, out);
}
bool LookupName(const std::string& host, uint16_t port, bool datagram, ResolvedAddress* out) {
    return Lookup(host, port, datagram, 0, out);
}

// Decides whether an error ends a datagram socket. Failure() treats every stream error as a loss,
// whereas Lost() applies this list to both kinds.
bool IsLossError(int error) {
    return error == ECONNREFUSED || error == ECONNRESET || error == EHOSTUNREACH || error == ENETUNREACH ||
           error == ENETDOWN || error == EHOSTDOWN || error == ETIMEDOUT || error == EPIPE ||
           error == ECONNABORTED || error == ENOTCONN;
}

// With 0.4 ms left this gives 1, so poll sleeps instead of spinning; at or past the deadline it
// gives 0, which callers take as time being up.
int RemainingMs(SteadyClock::time_point deadline) {
    // Rounded up: a wait of less than a millisecond still waits, as a poll's wait must.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

class PosixNetworkSocket final : public NetworkSocket {
  public:
    // Takes ownership of `fd`, which must already be non-blocking: send and recv rely on EAGAIN to
    // reach their timed polls.
    PosixNetworkSocket(int fd, SocketKind kind, bool connecting)
        : fd_(fd), kind_(kind), connecting_(connecting) {}
    ~PosixNetworkSocket() override { close(fd_); }

    SocketResult Send(const uint8_t* data, size_t count, int waitMs) override {
        if (lost_) return SocketResult::kLost;
        // One deadline covers both connecting and sending: with waitMs 200 and 150 ms spent
        // connecting, 50 ms remain for the data. A negative wait counts as zero.
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
        if (!AwaitConnected(deadline)) return lost_ ? SocketResult::kLost : SocketResult::kTimedOut;
        size_t sent = 0;
        // The second condition lets an empty send through once, so that a zero-length datagram
        // really goes out.
        while (sent < count || (count == 0 && sent == 0)) {
            // MSG_NOSIGNAL turns a write to a closed stream into EPIPE; without it SIGPIPE would
            // by default end the process.
            ssize_t n = ::send(fd_, data + sent, count - sent, MSG_NOSIGNAL);
            if (n >= 0) {
                sent += static_cast<size_t>(n);
                // A datagram goes out whole or not at all, while a stream may accept only part and
                // loops for the rest.
                if (kind_ == SocketKind::kDatagram || count == 0) return SocketResult::kDone;
                continue;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return Failure(errno);
            const int wait = RemainingMs(deadline);
            if (wait == 0) return SocketResult::kTimedOut;
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, wait) > 0 && (p.revents & (POLLERR | POLLHUP))) return Failure(PendingError());
        }
        return SocketResult::kDone;
    }

    SocketResult Receive(uint8_t* buffer, size_t count, size_t* got, int waitMs) override {
        *got = 0;
        if (lost_) return SocketResult::kLost;
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
        if (!AwaitConnected(deadline)) return lost_ ? SocketResult::kLost : SocketResult::kTimedOut;
        for (;;) {
            // Reading comes before any waiting, so data that has already arrived is returned even
            // with a wait of zero.
            ssize_t n = ::recv(fd_, buffer, count, 0);
            // Zero bytes is a valid empty datagram, but on a stream it means the peer has closed.
            if (n > 0 || (n == 0 && kind_ == SocketKind::kDatagram)) {
                *got = static_cast<size_t>(n);
                return SocketResult::kDone;
            }
            if (n == 0) return Failure(ECONNRESET);  // the peer closed the stream
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return Failure(errno);
            const int wait = RemainingMs(deadline);
            if (wait == 0) return SocketResult::kTimedOut;
            pollfd p{fd_, POLLIN, 0};
            int r = poll(&p, 1, wait);
            if (r == 0) return SocketResult::kTimedOut;
            if (r < 0 && errno != EINTR) return SocketResult::kTimedOut;
        }
    }

    bool Lost() override {
        if (lost_ || connecting_) {
            // A deadline of now makes this a check without waiting; a connection still in progress
            // is reported as not lost.
            if (connecting_) AwaitConnected(SteadyClock::now());
            return lost_;
        }
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        if (p.revents & (POLLERR | POLLHUP)) {
            const int error = PendingError();
            if (error != 0 && IsLossError(error)) lost_ = true;
            if (p.revents & POLLHUP) lost_ = true;
        }
        if (!lost_ && kind_ == SocketKind::kStream && (p.revents & POLLIN)) {
            // Data or the peer's end: only the end counts, the data stays.
            uint8_t byte;
            // MSG_PEEK leaves the byte for Receive. While unread data is queued ahead of the
            // peer's end, the peek returns 1 and this check does not report a loss.
            ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK);
            if (n == 0 || (n < 0 && IsLossError(errno))) lost_ = true;
        }
        return lost_;
    }

  private:
    // Waits until a started connection completes; false when it did not (yet) or failed.
    bool AwaitConnected(SteadyClock::time_point deadline) {
        while (connecting_) {
            pollfd p{fd_, POLLOUT, 0};
            int r = poll(&p, 1, RemainingMs(deadline));
            if (r < 0 && errno == EINTR) continue;
            // On a timeout connecting_ stays set and lost_ clear, so the caller reports kTimedOut
            // and the next call resumes the wait.
            if (r <= 0) return false;
            // A failed connection also wakes the poll, so only SO_ERROR tells success from
            // failure.
            const int error = PendingError();
            if (error != 0) {
                Failure(error);
                return false;
            }
            connecting_ = false;
        }
        return true;
    }
    // Reading SO_ERROR also clears it, so callers must act on the value returned; a second read
    // would give 0.
    int PendingError() {
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
        return error;
    }
    // Sets lost_ for good on any stream error or a listed datagram error. Another datagram error,
    // such as EMSGSIZE, gives kTimedOut and leaves the socket usable.
    SocketResult Failure(int error) {
        if (IsLossError(error) || kind_ == SocketKind::kStream) {
            lost_ = true;
            return SocketResult::kLost;
        }
        return SocketResult::kTimedOut;
    }

    int fd_;
    SocketKind kind_;
    bool connecting_;
    bool lost_ = false;
};

}  // namespace

// Returns null when resolving, creating the socket or starting the connection fails at once. A
// stream may come back still connecting, and a later failure then shows in Send, Receive or Lost.
std::unique_ptr<NetworkSocket> ConnectSocket(const std::string& host, uint16_t port, SocketKind kind,
                                             int resolveWaitMs) {
    const bool datagram = kind == SocketKind::kDatagram;
    ResolvedAddress address;
    if (!ResolveHost(host, port, datagram, resolveWaitMs, &LookupNumeric, &LookupName, &address))
        return nullptr;
    const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes);
    int fd = socket(sa->sa_family, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (!datagram) {
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));  // a command is one small segment
    }
    bool connecting = false;
    // For a datagram socket this only fixes the peer, which lets send and recv work without an
    // address.
    if (connect(fd, sa, static_cast<socklen_t>(address.length)) != 0) {
        // An interrupted connect carries on in the background just like EINPROGRESS, so both are
        // finished by AwaitConnected.
        if (errno != EINPROGRESS && errno != EINTR) {
            close(fd);
            return nullptr;
        }
        connecting = true;
    }
    return std::make_unique<PosixNetworkSocket>(fd, kind, connecting);
}

}  // namespace ptz
