// NetworkSocket over Winsock: non-blocking sockets, select for every wait.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstring>
#include <mutex>

#include "ptzlink/platform/HostResolver.h"
#include "ptzlink/platform/NetworkSocket.h"

namespace ptz {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Opens a connected TCP or UDP socket and bounds its waits by deadlines. ConnectSocket starts
// Winsock, resolves the host, begins a non-blocking connect and hands the socket to its object,
// perhaps before the connection stands. Send and Receive therefore finish the connect first
// through AwaitConnected, then try the call and wait in select only when it would block. Their
// errors go through Failure, which may set lost_; nothing clears that flag, so a lost socket stays
// lost and a new one must be made.
bool StartWinsock() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

// Takes only the first address getaddrinfo offers, and fails if that does not fit out->bytes.
// AI_NUMERICSERV is right because the service is the port in digits.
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
bool LookupNumeric(const std::string& host, uint16_t port, bool datagram, ResolvedAddress* out) {
    return Lookup(host, port, datagram, AI_NUMERICHOST, out);
}
bool LookupName(const std::string& host, uint16_t port, bool datagram, ResolvedAddress* out) {
    return Lookup(host, port, datagram, 0, out);
}

bool IsLossError(int error) {
    return error == WSAECONNREFUSED || error == WSAECONNRESET || error == WSAEHOSTUNREACH ||
           error == WSAENETUNREACH || error == WSAENETDOWN || error == WSAEHOSTDOWN ||
           error == WSAETIMEDOUT || error == WSAECONNABORTED || error == WSAENOTCONN ||
           error == WSAESHUTDOWN || error == WSAENETRESET;
}

// With 0.3 ms left the result is 1; a deadline already past gives 0, which Send and Receive take
// as their time-out.
int RemainingMs(SteadyClock::time_point deadline) {
    // Rounded up: a wait of less than a millisecond still waits, as a poll's wait must.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// select on one socket: 1 ready, 0 time-out, -1 failure. `failed` is set when the exception set
// reports (a connection that failed).
int WaitSocket(SOCKET s, bool write, int ms, bool* failed) {
    fd_set ready, errors;
    FD_ZERO(&ready);
    FD_ZERO(&errors);
    FD_SET(s, &ready);
    FD_SET(s, &errors);
    // 1500 ms becomes 1 second and 500000 microseconds.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    int r = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &errors, &tv);
    if (failed) *failed = r > 0 && FD_ISSET(s, &errors);
    return r;
}

class Win32NetworkSocket final : public NetworkSocket {
  public:
    Win32NetworkSocket(SOCKET s, SocketKind kind, bool connecting)
        : s_(s), kind_(kind), connecting_(connecting) {}
    ~Win32NetworkSocket() override { closesocket(s_); }

    // One deadline covers finishing the connect and all the sends, so the waits do not add up. A
    // negative waitMs counts as 0: an attempt without waiting.
    SocketResult Send(const uint8_t* data, size_t count, int waitMs) override {
        if (lost_) return SocketResult::kLost;
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
        if (!AwaitConnected(deadline)) return lost_ ? SocketResult::kLost : SocketResult::kTimedOut;
        size_t sent = 0;
        // The second condition lets an empty message through once, so a zero-length datagram is
        // really sent.
        while (sent < count || (count == 0 && sent == 0)) {
            int n = ::send(s_, reinterpret_cast<const char*>(data + sent), static_cast<int>(count - sent), 0);
            if (n >= 0) {
                sent += static_cast<size_t>(n);
                // A datagram goes out in one call; a stream may take only a part, say 300 of 1000
                // bytes, and the loop goes on at data + 300.
                if (kind_ == SocketKind::kDatagram || count == 0) return SocketResult::kDone;
                continue;
            }
            const int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK) return Failure(error);
            const int wait = RemainingMs(deadline);
            if (wait == 0) return SocketResult::kTimedOut;
            bool failed = false;
            WaitSocket(s_, true, wait, &failed);
            if (failed) return Failure(PendingError());
        }
        return SocketResult::kDone;
    }

    // Returns as soon as something has come, so a stream may give fewer than count bytes. *got is
    // 0 unless the result is kDone.
    SocketResult Receive(uint8_t* buffer, size_t count, size_t* got, int waitMs) override {
        *got = 0;
        if (lost_) return SocketResult::kLost;
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
        if (!AwaitConnected(deadline)) return lost_ ? SocketResult::kLost : SocketResult::kTimedOut;
        for (;;) {
            int n = ::recv(s_, reinterpret_cast<char*>(buffer), static_cast<int>(count), 0);
            if (n > 0 || (n == 0 && kind_ == SocketKind::kDatagram)) {
                *got = static_cast<size_t>(n);
                return SocketResult::kDone;
            }
            if (n == 0) return Failure(WSAECONNRESET);  // the peer closed the stream
            const int error = WSAGetLastError();
            if (error == WSAEMSGSIZE) {  // a datagram longer than the buffer: its start
                *got = count;
                return SocketResult::kDone;
            }
            if (error != WSAEWOULDBLOCK) return Failure(error);
            const int wait = RemainingMs(deadline);
            if (wait == 0) return SocketResult::kTimedOut;
            if (WaitSocket(s_, false, wait, nullptr) <= 0) return SocketResult::kTimedOut;
        }
    }

    // Asks without waiting. For a datagram socket there is no end of stream to look for, so the
    // answer is only what an earlier call recorded.
    bool Lost() override {
        if (connecting_) AwaitConnected(SteadyClock::now());
        if (lost_ || connecting_ || kind_ != SocketKind::kStream) return lost_;
        if (WaitSocket(s_, false, 0, nullptr) > 0) {
            // Data or the peer's end: only the end counts, the data stays.
            char byte;
            int n = ::recv(s_, &byte, 1, MSG_PEEK);
            if (n == 0 || (n < 0 && IsLossError(WSAGetLastError()))) lost_ = true;
        }
        return lost_;
    }

  private:
    // False means either lost or still connecting at the deadline; Send and Receive read lost_ to
    // tell which. select reports a finished connect as writable and a failed one in the exception
    // set.
    bool AwaitConnected(SteadyClock::time_point deadline) {
        if (!connecting_) return true;
        bool failed = false;
        int r = WaitSocket(s_, true, RemainingMs(deadline), &failed);
        if (failed) {
            Failure(PendingError());
            return false;
        }
        if (r <= 0) return false;
        connecting_ = false;
        return true;
    }
    int PendingError() {
        int error = 0;
        int length = sizeof(error);
        if (getsockopt(s_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
            return WSAGetLastError();
        // Called after select reported a failure, so a zero SO_ERROR still has to yield a loss
        // error.
        return error == 0 ? WSAECONNREFUSED : error;
    }
    SocketResult Failure(int error) {
        if (IsLossError(error) || kind_ == SocketKind::kStream) {
            lost_ = true;
            return SocketResult::kLost;
        }
        // A datagram error outside IsLossError costs only this call: lost_ stays false and the
        // caller sees a time-out.
        return SocketResult::kTimedOut;
    }

    SOCKET s_;
    SocketKind kind_;
    bool connecting_;
    bool lost_ = false;
};

}  // namespace

// Null means no Winsock, no address, no socket or a connect that failed at once. A socket returned
// may still be connecting; a later failure shows up as kLost.
std::unique_ptr<NetworkSocket> ConnectSocket(const std::string& host, uint16_t port, SocketKind kind,
                                             int resolveWaitMs) {
    if (!StartWinsock()) return nullptr;
    const bool datagram = kind == SocketKind::kDatagram;
    ResolvedAddress address;
    if (!ResolveHost(host, port, datagram, resolveWaitMs, &LookupNumeric, &LookupName, &address))
        return nullptr;
    const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes);
    SOCKET s =
        socket(sa->sa_family, datagram ? SOCK_DGRAM : SOCK_STREAM, datagram ? IPPROTO_UDP : IPPROTO_TCP);
    if (s == INVALID_SOCKET) return nullptr;
    u_long nonBlocking = 1;
    // Must come before connect, which would otherwise block the caller until the connection stands
    // or fails.
    ioctlsocket(s, FIONBIO, &nonBlocking);
    if (datagram) {
        // Windows reports an ICMP "port unreachable" as WSAECONNRESET on the next receive; that is
        // wanted here (the camera is not there), so the report stays on.
    } else {
        BOOL on = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
    }
    bool connecting = false;
    // For a datagram this only fixes the peer, so send and recv need no address and datagrams from
    // other senders are not delivered.
    if (connect(s, sa, static_cast<int>(address.length)) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) {
            closesocket(s);
            return nullptr;
        }
        connecting = true;
    }
    return std::make_unique<Win32NetworkSocket>(s, kind, connecting);
}

}  // namespace ptz
