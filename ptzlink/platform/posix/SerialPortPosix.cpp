// SerialPort over a POSIX terminal device: termios for the line, poll for the time-outs.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "ptzlink/platform/ReplyClock.h"
#include "ptzlink/platform/SerialDevicePath.h"
#include "ptzlink/platform/SerialPort.h"

namespace ptz {
namespace {

using SteadyClock = std::chrono::steady_clock;

// True for the device side of a Unix 98 pseudo-terminal (character majors 136 to 143).
bool IsPseudoTerminal(int fd) {
    // st_rdev identifies a device only for a device node, hence the S_ISCHR test before the major
    // number is compared.
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

struct BaudEntry {
    uint32_t baud;
    speed_t speed;
};
// Read in both directions: a rate missing here makes SetLineSettings fail, and a speed missing
// here leaves GetLineSettings' baudRate as the caller had it.
constexpr BaudEntry kBauds[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                                {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

// Rounds down, so 0.9 ms left counts as expired. A passed deadline gives 0, because poll would
// take a negative number as no limit.
int RemainingMs(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The reply waits on the machine's clock: poll for the whole remaining time, in milliseconds; a
// deadline less than a millisecond away has come.
struct RealReplyTime {
    using Point = SteadyClock::time_point;
    static Point Now() { return SteadyClock::now(); }
    static Point After(Point from, std::uint64_t ms) { return from + std::chrono::milliseconds(ms); }
    static bool Before(Point a, Point b) { return a < b; }
    // poll's events for fd, 0 at the deadline (none: no limit), -1 when poll failed.
    static int Wait(int fd, const Point* deadline) {
        const int ms = deadline ? RemainingMs(*deadline) : -1;
        if (ms == 0) return 0;
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, ms);
        return r <= 0 ? r : p.revents;
    }
};

// The reply waits on an installed ReplyClock, in its microseconds.
struct InstalledReplyTime {
    using Point = std::int64_t;
    ReplyClock* clock;
    Point Now() const { return clock->NowUs(); }
    static Point After(Point from, std::uint64_t ms) { return from + static_cast<Point>(ms) * 1000; }
    static bool Before(Point a, Point b) { return a < b; }
    int Wait(int fd, const Point* deadline) const {
        return clock->WaitReadable(fd, deadline ? *deadline : ReplyClock::kNoDeadline);
    }
};

class PosixSerialPort final : public SerialPort {
  public:
    explicit PosixSerialPort(int fd) : fd_(fd) {}
    ~PosixSerialPort() override {
        flock(fd_, LOCK_UN);
        // Exclusive mode belongs to the terminal, not to this descriptor, so closing alone would
        // leave it on while another process still had the device open.
        ioctl(fd_, TIOCNXCL);
        close(fd_);
    }

    // Leaves dtrControl and rtsControl unwritten, since termios holds no such state.
    bool GetLineSettings(SerialLineSettings* s) override {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        speed_t sp = cfgetospeed(&t);
        for (const auto& e : kBauds)
            if (e.speed == sp) s->baudRate = e.baud;
        switch (t.c_cflag & CSIZE) {
            case CS5:
                s->byteSize = 5;
                break;
            case CS6:
                s->byteSize = 6;
                break;
            case CS7:
                s->byteSize = 7;
                break;
            default:
                s->byteSize = 8;
                break;
        }
        s->parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? SerialLineSettings::kOddParity
                                                                 : SerialLineSettings::kEvenParity)
                                         : SerialLineSettings::kNoParity;
        s->stopBits =
            (t.c_cflag & CSTOPB) ? SerialLineSettings::kTwoStopBits : SerialLineSettings::kOneStopBit;
        s->outxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
        s->parityCheck = (t.c_iflag & INPCK) != 0;
        s->outX = (t.c_iflag & IXON) != 0;
        s->inX = (t.c_iflag & IXOFF) != 0;
        return true;
    }

    // Builds the complete request before touching the device, so an unknown rate or byte size
    // returns false with the line unchanged. For 8 data bits, even parity and one stop bit the
    // result is CS8 and PARENB, with PARODD and CSTOPB clear.
    bool SetLineSettings(const SerialLineSettings& s) override {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        speed_t sp = 0;
        for (const auto& e : kBauds)
            if (e.baud == s.baudRate) sp = e.speed;
        if (sp == 0) return false;
        // Raw mode keeps the terminal from echoing, translating line ends or acting on control
        // characters, which would corrupt binary data. It must come before the flags below,
        // because it resets character size, parity and IXON.
        cfmakeraw(&t);
        cfsetispeed(&t, sp);
        cfsetospeed(&t, sp);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        switch (s.byteSize) {
            case 5:
                t.c_cflag |= CS5;
                break;
            case 6:
                t.c_cflag |= CS6;
                break;
            case 7:
                t.c_cflag |= CS7;
                break;
            case 8:
                t.c_cflag |= CS8;
                break;
            default:
                return false;
        }
        if (s.parity == SerialLineSettings::kOddParity) t.c_cflag |= PARENB | PARODD;
        if (s.parity == SerialLineSettings::kEvenParity) t.c_cflag |= PARENB;
        if (s.stopBits == SerialLineSettings::kTwoStopBits) t.c_cflag |= CSTOPB;
        if (s.outxCtsFlow) t.c_cflag |= CRTSCTS;
        // CLOCAL ignores the carrier line, so a cable without it does not count as a hang-up;
        // CREAD turns the receiver on.
        t.c_cflag |= CLOCAL | CREAD;
        if (s.parityCheck) t.c_iflag |= INPCK;
        if (s.outX) t.c_iflag |= IXON;
        if (s.inX) t.c_iflag |= IXOFF;
        // With both at zero a read returns at once instead of waiting in the driver, which leaves
        // all timing to Read.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (tcsetattr(fd_, TCSANOW, &t) != 0) {
            // A pseudo-terminal keeps no parity bits, and Linux refuses a request whose only
            // change would be one; a simulated camera sits there, so drop them on such a device.
            if ((t.c_cflag & PARENB) == 0 || !IsPseudoTerminal(fd_)) return false;
            t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
            if (tcsetattr(fd_, TCSANOW, &t) != 0) return false;
        }
        // The DTR and RTS controls take effect with the settings, as SetCommState does; a
        // device without modem lines ignores them.
        SetDtr(s.dtrControl != SerialLineSettings::kControlDisable);
        // Any control value but kControlDisable raises the line. Neither result is passed on, so
        // missing modem lines do not fail the call.
        SetRts(s.rtsControl != SerialLineSettings::kControlDisable);
        return true;
    }

    // Only stored: each Read or Write works out its deadlines from these values when it starts.
    bool SetTimeouts(const SerialTimeouts& t) override {
        timeouts_ = t;
        return true;
    }

    bool SetupQueues(uint32_t, uint32_t) override { return true; }

    bool Purge() override { return tcflush(fd_, TCIOFLUSH) == 0; }

    bool SetDtr(bool on) override { return SetLine(TIOCM_DTR, on); }
    bool SetRts(bool on) override { return SetLine(TIOCM_RTS, on); }

    // A device that cannot report modem lines gives kUnknown, which callers must keep apart from a
    // line that is off.
    CtsLine GetCts() override {
        int bits = 0;
        if (ioctl(fd_, TIOCMGET, &bits) != 0) return CtsLine::kUnknown;
        return (bits & TIOCM_CTS) ? CtsLine::kOn : CtsLine::kOff;
    }

    // True does not mean that everything was sent: after a time-out *written is below count, so
    // callers must compare the two.
    bool Write(const uint8_t* data, size_t count, size_t* written) override {
        *written = 0;
        // For 10 bytes with multiplier 2 and constant 50 the limit is 70 ms; a total of 0 means no
        // limit. The 64-bit product cannot overflow for 32-bit multipliers and ordinary counts.
        const uint64_t totalMs =
            uint64_t{timeouts_.writeTotalMultiplier} * count + timeouts_.writeTotalConstant;
        const bool bounded = totalMs != 0;
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(totalMs);
        while (*written < count) {
            ssize_t n = ::write(fd_, data + *written, count - *written);
            if (n > 0) {
                *written += static_cast<size_t>(n);
                continue;
            }
            // EAGAIN means the output queue is full and EINTR that a signal came first; neither is
            // a failure, so both go on to the wait.
            if (n < 0 && errno != EAGAIN && errno != EINTR) return Failed();
            pollfd p{fd_, POLLOUT, 0};
            int wait = bounded ? RemainingMs(deadline) : -1;
            if (bounded && wait == 0) return true;  // time-out: what was sent is reported
            int r = poll(&p, 1, wait);
            if (r < 0 && errno != EINTR) return false;
            if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return Failed();
        }
        return true;
    }

    bool Read(uint8_t* buffer, size_t count, size_t* got) override {
        if (ReplyClock* clock = InstalledReplyClock())
            return ReadWithin(InstalledReplyTime{clock}, buffer, count, got);
        return ReadWithin(RealReplyTime{}, buffer, count, got);
    }

    // Counts bytes received but not yet read. A failed request also gives 0, so 0 does not prove
    // that the device is still there.
    size_t ClearErrorsAndCountInput() override {
        int n = 0;
        if (ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
        return static_cast<size_t>(n);
    }

    bool WaitForInput(int ms) override {
        // A hang-up reports at once, without input: the device has gone.
        if (ReplyClock* clock = InstalledReplyClock()) {
            // A negative wait has no end, as poll's.
            const std::int64_t deadline =
                ms < 0 ? ReplyClock::kNoDeadline : clock->NowUs() + std::int64_t{ms} * 1000;
            int r = 0;
            do {
                r = clock->WaitReadable(fd_, deadline);
            } while (r < 0 && errno == EINTR);
            return r > 0 && (r & POLLIN) != 0;
        }
        pollfd p{fd_, POLLIN, 0};
        int r = poll(&p, 1, ms);
        return r > 0 && (p.revents & POLLIN) != 0;
    }

    bool Gone() override {
        if (!gone_) {
            // A terminal that has been hung up (its adapter unplugged, the other side of a
            // pseudo-terminal closed) reports it at once, without input.
            pollfd p{fd_, POLLIN, 0};
            gone_ = poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        }
        return gone_;
    }

  private:
    // Read within the read time-outs, measured in `time` (RealReplyTime or InstalledReplyTime).
    template <class Time>
    bool ReadWithin(const Time& time, uint8_t* buffer, size_t count, size_t* got) {
        *got = 0;
        if (count == 0) return true;
        const SerialTimeouts& t = timeouts_;
        const uint64_t totalMs = uint64_t{t.readTotalMultiplier} * count + t.readTotalConstant;
        const auto start = time.Now();
        const auto totalDeadline = time.After(start, totalMs);
        auto lastByte = start;
        while (*got < count) {
            ssize_t n = ::read(fd_, buffer + *got, count - *got);
            if (n > 0) {
                *got += static_cast<size_t>(n);
                lastByte = time.Now();
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return Failed();
            if (n == 0 && HungUp()) return Failed();
            // Nothing waiting: wait for the nearer of the two time-outs that apply.
            const bool bounded = totalMs != 0 || (t.readInterval != 0 && *got > 0);
            auto deadline = totalDeadline;
            if (t.readInterval != 0 && *got > 0) {
                const auto interval = time.After(lastByte, t.readInterval);
                if (totalMs == 0 || time.Before(interval, deadline)) deadline = interval;
            }
            const int r = time.Wait(fd_, bounded ? &deadline : nullptr);
            if (r < 0 && errno != EINTR) return false;
            if (r == 0) return true;
            if (r > 0 && (r & POLLIN) == 0 && (r & (POLLERR | POLLHUP | POLLNVAL))) return Failed();
        }
        return true;
    }

    // A failed transfer: the device has gone when the error says so.
    bool Failed() {
        // Saved first, because the poll in HungUp may overwrite errno.
        const int error = errno;
        if (error == EIO || error == ENXIO || error == ENODEV || error == EBADF || HungUp()) gone_ = true;
        return false;
    }
    bool HungUp() {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
    }
    // Sets or clears just the given bit, so changing DTR leaves RTS as it is and the other way
    // round.
    bool SetLine(int bit, bool on) { return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0; }

    int fd_;
    SerialTimeouts timeouts_;
    bool gone_ = false;
};

}  // namespace

// The error is preset so that each early return reports kCannotOpen. The mode argument is ignored.
// Port number 3 without a configured path opens /dev/ttyS2. The line keeps its existing settings
// until SetLineSettings is called.
std::unique_ptr<SerialPort> OpenSerialPort(const std::string& name, SerialIoMode, SerialOpenError* error) {
    if (error) *error = SerialOpenError::kCannotOpen;
    int number = SerialPortNumber(name);
    if (number <= 0) return nullptr;
    const std::string path = SerialDevicePath(number);
    // O_NONBLOCK keeps the open from waiting for a carrier and stays in force afterwards, as the
    // time-outs of Read and Write need. O_CLOEXEC keeps child programs from inheriting the
    // descriptor and its lock.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Exclusive, as a Windows COM port is: the terminal's own exclusive mode (which root may
    // override) and an advisory lock that every opener of this library honours.
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    // Set only after the lock is won, so a refused opener never changes the mode of a port in use.
    ioctl(fd, TIOCEXCL);
    if (error) *error = SerialOpenError::kNone;
    return std::make_unique<PosixSerialPort>(fd);
}

}  // namespace ptz
