#include "ptzlink/tools/ptzweb/ConnectionServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

namespace ptzweb {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kSlice{200};       // how often a waiting connection looks at the stop flag
constexpr milliseconds kLingerTime{500};  // reading what a refused client still sends, before closing
constexpr std::size_t kLingerBytes = 256 * 1024;
constexpr int kListenBacklog = 256;

thread_local bool* t_closeAfter = nullptr;

int MillisUntil(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    return static_cast<int>(std::max<milliseconds::rep>(0, std::min(left, kSlice).count()));
}

// Threads for connections: one per open connection, made when every thread is busy and kept
// for later connections. A connection never waits for another one to end.
class ConnectionThreads : public httplib::TaskQueue {
  public:
    explicit ConnectionThreads(std::size_t most) : most_(most) {}
    ~ConnectionThreads() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (jobs_.size() > idle_ && threads_.size() < most_)
            threads_.emplace_back([this] { Work(); });
        else
            wake_.notify_one();
    }
    void shutdown() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            shutdown_ = true;
            threads.swap(threads_);
        }
        wake_.notify_all();
        for (std::thread& t : threads) t.join();
    }

  private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ++idle_;
                wake_.wait(lock, [&] { return shutdown_ || !jobs_.empty(); });
                --idle_;
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool shutdown_ = false;
};

std::string AddressText(const sockaddr_storage& address, int* port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        *port = ntohs(a->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        *port = ntohs(a->sin6_port);
    }
    return text;
}

bool LoopbackAddress(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(&address)->sin_addr.s_addr) >> 24) == 127;
    if (address.ss_family != AF_INET6) return false;
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
    return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
}

// One connection as httplib's request handling reads and writes it: reads are buffered and must
// end by the request's deadline; writes give up when the peer takes nothing for the write time.
class SocketStream : public httplib::Stream {
  public:
    SocketStream(int fd, std::string ip, int port, const ConnectionLimits& limits,
                 const std::atomic<bool>& stopping)
        : fd_(fd), ip_(std::move(ip)), port_(port), limits_(limits), stopping_(stopping) {}

    // Waits up to the idle time for the next request to begin; false when none came.
    bool WaitForRequest() {
        if (begin_ < end_) return true;
        const auto end = Clock::now() + limits_.idleTime;
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            const int r = poll(&p, 1, MillisUntil(end));
            if (r > 0) return true;
            if (r < 0 && errno != EINTR) return false;
            if (Clock::now() >= end) return false;
        }
        return false;
    }
    void StartRequest() { deadline_ = Clock::now() + limits_.requestTime; }

    bool is_readable() const override {
        if (begin_ < end_) return true;
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }
    bool is_writable() const override {
        if (stopping_ || PeerClosed()) return false;
        const auto end = Clock::now() + limits_.writeTime;
        while (!stopping_) {
            pollfd p{fd_, POLLOUT, 0};
            const int r = poll(&p, 1, MillisUntil(end));
            if (r > 0) return (p.revents & (POLLERR | POLLHUP)) == 0;
            if ((r < 0 && errno != EINTR) || Clock::now() >= end) return false;
        }
        return false;
    }
    ssize_t read(char* ptr, size_t size) override {
        if (begin_ >= end_) {
            while (true) {
                if (stopping_ || Clock::now() >= deadline_) return -1;
                pollfd p{fd_, POLLIN, 0};
                const int r = poll(&p, 1, MillisUntil(deadline_));
                if (r < 0 && errno != EINTR) return -1;
                if (r <= 0) continue;
                const ssize_t n = recv(fd_, buffer_, sizeof buffer_, MSG_DONTWAIT);
                if (n == 0) return 0;
                if (n < 0) {
                    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                    return -1;
                }
                begin_ = 0;
                end_ = static_cast<std::size_t>(n);
                break;
            }
        }
        const std::size_t n = std::min(size, end_ - begin_);
        std::copy(buffer_ + begin_, buffer_ + begin_ + n, ptr);
        begin_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        std::size_t sent = 0;
        auto end = Clock::now() + limits_.writeTime;
        while (sent < size) {
            const ssize_t n = send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                end = Clock::now() + limits_.writeTime;  // the peer takes data: it gets more time
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
            if (stopping_ || Clock::now() >= end) return -1;
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, MillisUntil(end)) < 0 && errno != EINTR) return -1;
        }
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = ip_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        port = 0;
        ip.clear();
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ip = AddressText(address, &port);
    }
    socket_t socket() const override { return fd_; }

  private:
    // True when the peer has closed its side (a read would see the end).
    bool PeerClosed() const {
        if (begin_ < end_) return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char byte;
        return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    const int fd_;
    const std::string ip_;
    const int port_;
    const ConnectionLimits& limits_;
    const std::atomic<bool>& stopping_;
    Clock::time_point deadline_ = Clock::now();
    char buffer_[4096];
    std::size_t begin_ = 0, end_ = 0;
};

void SetConnectionOptions(int fd) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    // A peer that vanished without a word is noticed within about a minute.
    int idle = 30, interval = 10, count = 3;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// Closes after reading (for a short time) what the peer still sends, so that the answer already
// written is not lost to a reset for unread data.
void LingeringClose(int fd) {
    shutdown(fd, SHUT_WR);
    const auto end = Clock::now() + kLingerTime;
    std::size_t drained = 0;
    char sink[4096];
    while (drained < kLingerBytes && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, MillisUntil(end)) <= 0) continue;
        const ssize_t n = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) break;
        if (n > 0) drained += static_cast<std::size_t>(n);
    }
    close(fd);
}

void SendBusy(int fd) {
    static const std::string kBody = R"({"error":"too many connections; try again later"})";
    const std::string answer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 1\r\n"
        "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
        std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
    send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

ConnectionServer::ConnectionServer(ConnectionLimits limits) : limits_(limits) {
    new_task_queue = [this] {
        return new ConnectionThreads(static_cast<std::size_t>(limits_.connections) + 64);
    };
    // SO_REUSEADDR only: a restarted server binds at once, a second one on a listening port fails.
    set_socket_options([](socket_t sock) {
        int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    set_tcp_nodelay(true);
    set_keep_alive_timeout(
        std::max<long long>(1, std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTime).count()));
    set_keep_alive_max_count(1000000);  // only what the Keep-Alive header says; the loop sets no count
}

ConnectionServer::~ConnectionServer() = default;

bool ConnectionServer::BindTo(const std::string& written, int port, int* boundPort, std::string* message) {
    // An IPv6 address may come in brackets, as in an address bar.
    const bool bracketed = written.size() > 2 && written.front() == '[' && written.back() == ']';
    const std::string host = bracketed ? written.substr(1, written.size() - 2) : written;
    errno = 0;
    if (port == 0) {
        *boundPort = bind_to_any_port(host);
    } else {
        *boundPort = bind_to_port(host, port) ? port : -1;
    }
    const int error = errno;
    if (*boundPort <= 0) {
        *message = "cannot listen on " + host + " port " + std::to_string(port) +
                   (error == EADDRINUSE      ? ": the port is in use (is another ptzweb running?)"
                    : error == EADDRNOTAVAIL ? ": no such address on this machine"
                                             : "");
        return false;
    }
    // A deeper queue of connections not yet accepted than the library's five, so that a page
    // opening its streams at once (or many viewers) is not made to wait for SYN retries.
    ::listen(svr_sock_, kListenBacklog);
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    boundLoopback_ = getsockname(svr_sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                     LoopbackAddress(address);
    return true;
}

void ConnectionServer::CloseAfterThisAnswer() {
    if (t_closeAfter) *t_closeAfter = true;
}

void ConnectionServer::Shutdown() {
    stopping_ = true;
    // The listening socket is shut here rather than by httplib's stop(), which does nothing
    // before the accept loop has begun: a stop that came that early would be lost.
    const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock != INVALID_SOCKET) {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    int port = 0;
    const std::string ip = getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &length) == 0
                               ? AddressText(peer, &port)
                               : std::string();
    SetConnectionOptions(sock);
    bool admitted = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int& mine = perClient_[ip];
        if (open_ < limits_.connections && mine < limits_.connectionsPerClient) {
            ++open_;
            ++mine;
            admitted = true;
        } else if (mine == 0) {
            perClient_.erase(ip);
        }
    }
    if (!admitted) {
        SendBusy(sock);
        LingeringClose(sock);
        return true;
    }
    try {
        Serve(sock, ip, port);
    } catch (...) {
        // Nothing a request carries ends the server; the connection ends here.
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --open_;
        if (--perClient_[ip] == 0) perClient_.erase(ip);
    }
    LingeringClose(sock);
    return true;
}

void ConnectionServer::Serve(socket_t sock, const std::string& ip, int port) {
    SocketStream stream(sock, ip, port, limits_, stopping_);
    bool closeAfter = false;
    t_closeAfter = &closeAfter;
    struct Reset {
        ~Reset() { t_closeAfter = nullptr; }
    } reset;
    while (!stopping_ && svr_sock_ != INVALID_SOCKET) {
        if (!stream.WaitForRequest()) break;
        stream.StartRequest();
        bool closed = false;
        if (!process_request(stream, false, closed, nullptr) || closed || closeAfter) break;
    }
}

}  // namespace ptzweb
