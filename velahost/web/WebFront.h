// The HTTP side of the live page: the page itself from memory (no request path reaches the file
// system), its state and event stream, the views' pictures, and the control requests that turn
// into the host's input: mouse, keys, key-ins and the dialog's items. Every request passes the
// checks of Guard.h first.
//
// Thread-safety: Serve blocks on the calling thread and answers on a pool of threads; Stop may be
// called from any thread.
#pragma once

#include <memory>
#include <string>

#include "HostLoop.h"

namespace velahost::web {

struct FrontOptions {
    std::string listen = "127.0.0.1";
    int port = 8090;     // 0: any free port
    std::string token;   // empty: none asked for (only allowed on the loopback)
    int maxStreams = 8;  // event streams open at once
};

class WebFront {
  public:
    WebFront(HostLoop& host, FrontOptions options);
    ~WebFront();
    WebFront(const WebFront&) = delete;
    WebFront& operator=(const WebFront&) = delete;

    // Binds the address; false with *message on failure. Port() then tells the port.
    bool Bind(std::string* message);
    int Port() const;
    // Serves until Stop.
    void Serve();
    void Stop();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velahost::web
