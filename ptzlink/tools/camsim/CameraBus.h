// CameraBus: several simulated cameras behind one network address, as heads on one RS-485 line
// or one VISCA daisy chain behind a serial-device server or a UDP bridge. Every camera on the bus
// hears every frame that arrives at the address; each answers only its own address (see
// SimulatedCamera::SetAddress), and its replies go back to whoever sent the frame it answers.
//
// Thread-safety: the bus runs one thread of its own that receives on the shared link and sends
// the members' replies; the members' links may be used from the cameras' threads.
#pragma once

#include <memory>
#include <string>

#include "ptzlink/tools/camsim/CameraLink.h"

namespace camsim {

class CameraBus {
  public:
    // Opens the shared link (a network link, see NetworkLinks.h) and starts the bus's thread.
    explicit CameraBus(std::unique_ptr<CameraLink> link);
    ~CameraBus();
    CameraBus(const CameraBus&) = delete;
    CameraBus& operator=(const CameraBus&) = delete;

    // False when the shared link could not be opened.
    bool IsOpen() const;
    // What a port entry names to reach the bus ("tcp://127.0.0.1:PORT").
    std::string Address() const;
    // A link for one more camera on the bus: start the camera on it. It stays valid after the
    // bus is gone (it then receives nothing).
    std::unique_ptr<CameraLink> Join();

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace camsim
