// Plain sockets to the program under test: requests written byte for byte as a hostile client
// would (invalid UTF-8, no Host, slow headers, bodies never sent), and many streams held open.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ptzweb_test {

// One TCP connection to 127.0.0.1 (or ::1).
class RawConnection {
  public:
    explicit RawConnection(int port, bool v6 = false) {
        fd_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        int r = -1;
        if (v6) {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_port = htons(static_cast<uint16_t>(port));
            a.sin6_addr = in6addr_loopback;
            r = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        } else {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            r = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        if (r != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    // Says goodbye and waits (a few seconds at most) until the server has closed its side too, so
    // that a test which follows finds this connection, and any stream on it, let go of.
    ~RawConnection() {
        if (fd_ < 0) return;
        HalfClose();
        bool closed = false;
        while (!closed && !Read(std::chrono::milliseconds(3000), &closed).empty()) {
        }
        close(fd_);
    }
    void HalfClose() {
        if (fd_ >= 0) shutdown(fd_, SHUT_WR);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool Send(const std::string& bytes) {
        return fd_ >= 0 &&
               send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads what arrives within `timeout`; stops early at the end of the stream or once `enough`
    // says the text is complete. *closed tells whether the peer closed.
    std::string Read(std::chrono::milliseconds timeout, bool* closed = nullptr,
                     bool (*enough)(const std::string&) = nullptr) {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + timeout;
        if (closed) *closed = false;
        while (fd_ >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) break;
            char buffer[8192];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            if ((enough && enough(text)) || left.count() <= 0) break;
        }
        return text;
    }
    // Reads one whole answer (head and Content-Length body).
    std::string ReadAnswer(std::chrono::milliseconds timeout) { return Read(timeout, nullptr, &WholeAnswer); }

    static bool WholeAnswer(const std::string& text) {
        const auto head = text.find("\r\n\r\n");
        if (head == std::string::npos) return false;
        const auto at = text.find("Content-Length: ");
        if (at == std::string::npos || at > head) return true;
        return text.size() >= head + 4 + std::strtoul(text.c_str() + at + 16, nullptr, 10);
    }

  private:
    int fd_ = -1;
};

// The status code of an answer's first line; 0 when there is none.
inline int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    return std::atoi(answer.c_str() + 9);
}

inline std::string BodyOf(const std::string& answer) {
    const auto head = answer.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : answer.substr(head + 4);
}

// Many streams held open and read on one thread (so the server's writes never block).
class OpenStreams {
  public:
    OpenStreams(int port, const std::string& path, int count) {
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<RawConnection>(port);
            c->Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            connections_.push_back(std::move(c));
        }
        reader_ = std::thread([this] { Drain(); });
    }
    ~OpenStreams() {
        stop_ = true;
        reader_.join();
        for (auto& c : connections_) c->HalfClose();  // all at once; each then waits for its end
    }
    // How many streams answered with `status` (once their first bytes came).
    int CountStatus(int status) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const std::string& head : heads_)
            if (StatusOf(head) == status) ++n;
        return n;
    }
    int Answered() {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const std::string& head : heads_)
            if (head.find("\r\n\r\n") != std::string::npos) ++n;
        return n;
    }

  private:
    void Drain() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            heads_.resize(connections_.size());
        }
        std::vector<pollfd> fds;
        for (auto& c : connections_) fds.push_back({c->fd(), POLLIN, 0});
        while (!stop_) {
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[65536];
                const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    fds[i].fd = -1;
                    continue;
                }
                std::lock_guard<std::mutex> lock(mutex_);
                if (heads_[i].size() < 512)
                    heads_[i].append(buffer, static_cast<std::size_t>(std::min<ssize_t>(n, 512)));
            }
        }
    }

    std::vector<std::unique_ptr<RawConnection>> connections_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> heads_;
};

}  // namespace ptzweb_test
