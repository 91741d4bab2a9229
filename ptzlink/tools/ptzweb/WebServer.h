// WebServer: the HTTP side of the web panel. It serves the page from memory (no request path
// reaches the file system), a JSON API over the camera desk, the live picture as an MJPEG stream
// and an event stream per page, whose end tells that the page went away.
//
// Guards on every request, before its body is read: GET, HEAD or POST only, a declared body of at
// most 8 KiB, the Host must be a loopback one when the server is bound to the loopback (against
// DNS rebinding), and when a token is set it must come in the Authorization header ("Bearer
// <token>"; the picture stream takes a short-lived ticket from POST /api/ticket instead). Control
// requests (POST) must come from the page's own origin and carry JSON. Event and picture streams
// are limited in all and per client (503 beyond). A move held by a page ends when the page's
// event stream ends or the page is not heard from (POST /api/beat) within the hold lease.
//
// Thread-safety: Listen blocks; Stop may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "ptzlink/tools/ptzweb/CameraDesk.h"
#include "ptzlink/tools/ptzweb/ConnectionServer.h"
#include "ptzlink/tools/ptzweb/LivePicture.h"

namespace ptzweb {

class NamedPositions;

struct ServerOptions {
    std::string listen = "127.0.0.1";
    int port = 8080;           // 0: any free port
    std::string token;         // empty: none asked for (only allowed on the loopback)
    int heartbeatMs = 250;     // how often the event stream checks that its page is still there
    int holdLeaseMs = 1000;    // a held move ends when its page is not heard from for this long
    int ticketLifeMs = 30000;  // a picture stream's ticket is good for this long (and once)
    ConnectionLimits limits;
    // The named positions the panel keeps; absent: none are kept.
    NamedPositions* positions = nullptr;
    // Extra read-only state for GET /api/sim (the simulated fleet); absent: no such endpoint.
    std::function<nlohmann::json()> simulator;
};

// True for addresses that only this machine reaches: a literal address in 127.0.0.0/8, ::1
// (bare or in brackets) or localhost.
bool IsLoopback(const std::string& address);
// True for a Host header that names this machine's loopback: one of the above, the IPv6 one in
// brackets, with an optional port; nothing else (no other name, no trailing dot).
bool IsLoopbackHost(const std::string& host);

class WebServer {
  public:
    WebServer(CameraDesk& desk, LivePicture& picture, ServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds the address; false with *message on failure. port() then tells the port.
    bool Bind(std::string* message);
    int port() const { return port_; }
    // True when the bound address reaches only this machine (then no token is needed).
    bool BoundToLoopback() const;
    // Serves until Stop.
    void Serve();
    void Stop();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace ptzweb
