// CameraLink over a pseudo-terminal: the serial line of the simulators.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ptzlink/tools/camsim/CameraLink.h"
#include "ptzlink/tools/camsim/PseudoTerminal.h"

namespace camsim {
namespace {

class PseudoTerminalLink final : public CameraLink {
  public:
    bool Open() override { return pty_.Create(); }
    void Close() override { pty_.Close(); }
    bool IsOpen() const override { return pty_.isOpen(); }
    std::string Address() const override { return pty_.path(); }
    bool Link(const std::string& linkPath, std::string* error) override { return pty_.Link(linkPath, error); }

    void Receive(int waitMs, std::vector<Arrival>* arrivals) override {
        if (!pty_.isOpen()) {
            usleep(5000);
            return;
        }
        pollfd p{pty_.fd(), POLLIN, 0};
        int r = poll(&p, 1, waitMs);
        if (r > 0 && (p.revents & POLLIN)) {
            if (beforeRead_) beforeRead_();
            uint8_t buf[256];
            ssize_t n = read(pty_.fd(), buf, sizeof(buf));
            if (n > 0) arrivals->push_back({Bytes(buf, buf + n), 0});
        } else if (r > 0) {
            usleep(1000);  // nobody has the device open
        }
    }

    void Send(const Bytes& bytes, uint64_t) override {
        size_t off = 0;
        while (off < bytes.size() && pty_.isOpen()) {
            ssize_t n = write(pty_.fd(), bytes.data() + off, bytes.size() - off);
            if (n > 0) {
                off += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{pty_.fd(), POLLOUT, 0};
                poll(&p, 1, 10);
            } else {
                break;
            }
        }
    }

    bool CanReportUnread() const override { return true; }
    // poll() pushes what the other side wrote on through the terminal first (a write may still sit
    // in the kernel's buffer; FIONREAD does not count it yet).
    bool HasUnread() const override {
        if (!pty_.isOpen()) return false;
        pollfd p{pty_.fd(), POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
    }
    void SetBeforeRead(std::function<void()> beforeRead) override { beforeRead_ = std::move(beforeRead); }

  private:
    PseudoTerminal pty_;
    std::function<void()> beforeRead_;
};

}  // namespace

std::unique_ptr<CameraLink> MakePseudoTerminalLink() {
    return std::make_unique<PseudoTerminalLink>();
}

}  // namespace camsim
