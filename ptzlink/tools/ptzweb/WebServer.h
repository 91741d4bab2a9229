// WebServer: the HTTP side of the web panel. It serves the page from memory (no request path
// reaches the file system), a JSON API over the camera desk, the live picture as an MJPEG stream
// and an event stream per page, whose end tells that the page went away.
//
// Guards on every control request (POST): the Host must be this server's own when it listens on
// the loopback (against DNS rebinding), the request must come from the page's own origin and carry
// JSON, and when a token is set it must come in the Authorization header ("Bearer <token>").
//
// Thread-safety: Listen blocks; Stop may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "ptzlink/tools/ptzweb/CameraDesk.h"
#include "ptzlink/tools/ptzweb/LivePicture.h"

namespace ptzweb {

struct ServerOptions {
    std::string listen = "127.0.0.1";
    int port = 8080;        // 0: any free port
    std::string token;      // empty: none asked for (only allowed on the loopback)
    int heartbeatMs = 250;  // how often the event stream checks that its page is still there
    // Extra read-only state for GET /api/sim (the simulated fleet); absent: no such endpoint.
    std::function<nlohmann::json()> simulator;
};

// True for addresses that only this machine reaches (127.0.0.0/8, ::1, localhost).
bool IsLoopback(const std::string& address);

class WebServer {
  public:
    WebServer(CameraDesk& desk, LivePicture& picture, ServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds the address; false with *message on failure. port() then tells the port.
    bool Bind(std::string* message);
    int port() const { return port_; }
    // Serves until Stop.
    void Serve();
    void Stop();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace ptzweb
