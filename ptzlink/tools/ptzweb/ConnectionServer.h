// ConnectionServer: the HTTP server of the web panel, cpp-httplib's request handling under a
// connection loop of our own. Each connection has a thread of its own for as long as it is open
// (threads are made as connections come and kept for the next ones), so a stream that runs for
// hours never takes the thread of a control request. Around that loop:
//
// - connections are limited in total and per client address; one beyond a limit is answered 503
//   and closed without reading it;
// - the head and body of a request must arrive within `requestTime` of its first byte (a client
//   that sends a header line now and then is cut off), a kept-alive connection may stay idle for
//   `idleTime`, and a write that cannot go on for `writeTime` ends the connection;
// - answers leave at once (TCP_NODELAY), connections stay open for as many requests as a page
//   makes, TCP keep-alive notices a peer that vanished, and the listening socket is bound without
//   SO_REUSEPORT, so a second server on the same port is refused;
// - a handler may ask for the connection to be closed after its answer (CloseAfterThisAnswer), as
//   a request refused before its body was read must be.
//
// Thread-safety: as httplib::Server; CloseAfterThisAnswer is called on a handler's own thread.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace ptzweb {

struct ConnectionLimits {
    int connections = 512;           // open at once, in all
    int connectionsPerClient = 192;  // open at once from one address
    std::chrono::milliseconds requestTime{4000};
    std::chrono::milliseconds idleTime{120000};
    std::chrono::milliseconds writeTime{5000};
};

class ConnectionServer : public httplib::Server {
  public:
    explicit ConnectionServer(ConnectionLimits limits);
    ~ConnectionServer() override;

    // Binds without SO_REUSEPORT; false with *message (naming a port in use) on failure.
    bool BindTo(const std::string& host, int port, int* boundPort, std::string* message);
    // True when the bound address reaches only this machine (127.0.0.0/8 or ::1).
    bool BoundToLoopback() const { return boundLoopback_; }
    // Ends the connection of the request being handled on this thread after its answer.
    static void CloseAfterThisAnswer();
    // Ends the accept loop and tells the connection loops to end; also when called before the
    // accept loop has begun (it then returns at once).
    void Shutdown();

  private:
    bool process_and_close_socket(socket_t sock) override;
    void Serve(socket_t sock, const std::string& ip, int port);

    const ConnectionLimits limits_;
    std::atomic<bool> stopping_{false};
    bool boundLoopback_ = false;
    std::mutex mutex_;
    int open_ = 0;
    std::map<std::string, int> perClient_;
};

}  // namespace ptzweb
