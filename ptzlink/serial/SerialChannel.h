// SerialChannel: the byte-level link of one camera slot to its serial port. It names the port
// of a camera number, holds the open port and closes it; the two profiles (OverlappedProfile,
// BlockingProfile) configure the line and move the bytes.
//
// Thread-safety: none. The owning driver serialises every call with its I/O lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ptzlink/platform/SerialPort.h"

namespace ptz {

class SerialChannel {
  public:
    // How a camera number becomes a port name.
    enum class NameForm {
        kColonDot,  // "COM3:." (ports 10 and above: "\\.\COM12", the only name they have)
        kDevice,    // "\\.\COM3"
    };

    SerialChannel() = default;
    virtual ~SerialChannel() = default;
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    // The port name of a camera number in the given form.
    static std::string PortName(int cameraNumber, NameForm form = NameForm::kColonDot);

    bool IsOpen() const { return port_ != nullptr; }
    // True when the open port's device has gone (see SerialPort::Gone); false while closed.
    bool PortGone() { return port_ != nullptr && port_->Gone(); }

    // Closes the port as the profile prescribes; a closed channel ignores it.
    virtual void ClosePort() { port_.reset(); }

    // A check that the owner is shutting down: while it says true, the profiles' loops of many
    // reads (polls, drains) end at their next step. Unset: they never end early.
    void SetStopCheck(bool (*stopping)(void* context), void* context) {
        stopping_ = stopping;
        stopContext_ = context;
    }

  protected:
    bool Stopping() const { return stopping_ != nullptr && stopping_(stopContext_); }

    std::unique_ptr<SerialPort> port_;  // null while closed

  private:
    bool (*stopping_)(void*) = nullptr;
    void* stopContext_ = nullptr;
};

}  // namespace ptz
