// CameraLink: where a simulated camera's bytes come from and go to: a pseudo-terminal (the serial
// line), or the loopback network (see NetworkLinks.h). Each arrival carries a tag that says whom
// to answer (a TCP connection, a datagram's sender, a VISCA-over-IP sequence number); the camera
// sends each reply under the tag of the frame it answers.
//
// Thread-safety: none; the camera's thread uses its link, and the owner starts and stops it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

using Bytes = std::vector<uint8_t>;

struct Arrival {
    Bytes bytes;
    uint64_t tag = 0;
};

class CameraLink {
  public:
    virtual ~CameraLink() = default;

    // Makes the link ready to receive. False when the system gives none.
    virtual bool Open() = 0;
    // Hangs up, as a camera that is unplugged or switched off.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // What a port entry names to reach the camera: a device path or "tcp://127.0.0.1:PORT".
    virtual std::string Address() const = 0;
    // Links linkPath to the device; only a pseudo-terminal has one. False otherwise, with the
    // reason in *error when given.
    virtual bool Link(const std::string&, std::string* error) {
        if (error) *error = "a network camera has no device to link";
        return false;
    }
    // Waits at most waitMs for something to arrive and appends what came.
    virtual void Receive(int waitMs, std::vector<Arrival>* arrivals) = 0;
    // Sends reply bytes to whoever the tag names.
    virtual void Send(const Bytes& bytes, uint64_t tag) = 0;

    // For a camera on a timeline (Timeline.h): whether this link can say that nothing sent to it
    // waits unread. Only such a link joins a timeline; the others keep the machine's clock.
    virtual bool CanReportUnread() const { return false; }
    // True when bytes sent to the camera wait unread (a link that cannot tell says false).
    // Called from any thread with the camera's lock held.
    virtual bool HasUnread() const { return false; }
    // Has Receive call `beforeRead` once input has come and before it takes the input in, so that
    // the camera is never seen idle with bytes that have left the link but are not yet handled.
    virtual void SetBeforeRead(std::function<void()> beforeRead) { (void)beforeRead; }
};

// A pseudo-terminal link (the default of every camera).
std::unique_ptr<CameraLink> MakePseudoTerminalLink();

}  // namespace camsim
