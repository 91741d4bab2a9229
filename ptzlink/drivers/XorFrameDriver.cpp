/*
 * Carries out pan, tilt, zoom and position commands as six-byte request and answer pairs on one
 * serial channel. Each of them goes through Exchange, which puts in the head's address and holds
 * the I/O lock while it writes and reads. The worker's steps, the start-up check and a caller's
 * position query share that channel and lock, and the position methods hold the lock across their
 * three exchanges. OpenChannel settles the address before the first exchange of a start-up.
 */
#include "ptzlink/drivers/XorFrameDriver.h"

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/serial/PortTransport.h"

namespace ptz {
namespace {

using namespace xorframe;

// Read interval 40 ms, read total 40 ms per byte plus 40, write total 25 ms per byte plus 25.
constexpr SerialTimeouts kTimeouts{40, 40, 40, 25, 25};

}  // namespace

XorFrameDriver::XorFrameDriver()
    : WorkerThreadDriver({DriverCommand::Up, DriverCommand::Down, DriverCommand::Left, DriverCommand::Right,
                          DriverCommand::Stop, DriverCommand::ZoomIn, DriverCommand::ZoomOut,
                          DriverCommand::ZoomStop, DriverCommand::SetPos},
                         &channel_) {}

XorFrameDriver::~XorFrameDriver() {
    StopWorker();
}

int XorFrameDriver::OpenChannel(int cameraNumber) {
    RecursiveMutexLock io(IoLock());
    const int named = PortCameraAddress(cameraNumber);
    address_ = named == 0 ? xorframe::kAddress : static_cast<std::uint8_t>(named);
    busAddressed_ = named != 0;
    return channel_.OpenPort(cameraNumber, kTimeouts);
}

int XorFrameDriver::FirstExchange() {
    {
        RecursiveMutexLock io(IoLock());
        // Bytes left over from before would be taken as the start of the six-byte answer and shift
        // it against its checksum.
        channel_.DrainInput();
    }
    int pan = 0, tilt = 0;
    std::uint16_t zoom = 0;
    return ReadPosition(&pan, &tilt, &zoom) ? 0 : DriverState::NoAnswer;
}

bool XorFrameDriver::Exchange(const Frame& frame, bool checked, std::uint16_t* value) {
    RecursiveMutexLock io(IoLock());
    // Build stamps the frame with address 1 and the checksum covers that byte, so a changed
    // address needs a new checksum: for address 3 the zoom read 01 00 06 00 00 07 becomes 03 00 06
    // 00 00 05.
    Frame sent = frame;
    if (sent[0] != address_) {
        sent[0] = address_;
        sent[5] = Checksum(sent.data());
    }
    if (!channel_.Write(sent.data(), sent.size())) return false;
    std::uint8_t reply[6];
    for (std::uint8_t& byte : reply) {
        std::size_t count = 1;
        if (!channel_.Read(&byte, &count) || count != 1) return false;
    }
    if (checked && busAddressed_ && reply[0] != address_) return false;  // another head on the bus
    return !checked || ParseReply(reply, sizeof(reply), value);
}

bool XorFrameDriver::ReadPosition(int* pan, int* tilt, std::uint16_t* zoom) {
    RecursiveMutexLock io(IoLock());
    std::uint16_t value = 0;
    if (!Exchange(Build(kReadZoom, 0, 0), true, &value)) return false;
    *zoom = value;
    if (!Exchange(Build(kReadPan, 0, 0), true, &value)) return false;
    *pan = value;
    if (!Exchange(Build(kReadTilt, 0, 0), true, &value)) return false;
    *tilt = value;
    return true;
}

bool XorFrameDriver::WritePosition(int pan, int tilt, std::uint16_t zoom) {
    RecursiveMutexLock io(IoLock());
    // The chain stops at the first failure, so a bad answer to the tilt frame leaves the pan set
    // and the zoom unsent. Pan and tilt keep their low 16 bits: -1 goes out as 0xFFFF.
    return Exchange(BuildValue(kSetPan, static_cast<std::uint16_t>(pan)), true) &&
           Exchange(BuildValue(kSetTilt, static_cast<std::uint16_t>(tilt)), true) &&
           Exchange(BuildValue(kSetZoom, zoom), true);
}

bool XorFrameDriver::GetPos(int* pan, int* tilt, std::uint16_t* zoom) {
    if (pan == nullptr || tilt == nullptr || zoom == nullptr) return false;
    return ReadPosition(pan, tilt, zoom);
}

void XorFrameDriver::RunUp() {
    Drive(kDriveUp, tiltMoving_);
}
void XorFrameDriver::RunDown() {
    Drive(kDriveDown, tiltMoving_);
}
void XorFrameDriver::RunLeft() {
    Drive(kDriveLeft, panMoving_);
}
void XorFrameDriver::RunRight() {
    Drive(kDriveRight, panMoving_);
}

void XorFrameDriver::Drive(std::uint8_t direction, bool& axisMoving) {
    // Marked before the exchange: a move whose answer went missing may still have started.
    axisMoving = true;
    Exchange(Build(kDrive, direction, kDriveData2), false);
}

void XorFrameDriver::RunStop() {
    // The axes this driver set moving, and both when it knows of none: the head may have been
    // started by an earlier program, or before a stop whose answer went missing.
    const bool none = !panMoving_ && !tiltMoving_;
    // A flag is cleared only when its stop was answered, so a failed stop is sent again by the
    // next one. With just the pan marked, the tilt stop is skipped.
    if ((none || panMoving_) && Exchange(Build(kPanStop, 0, 0), false)) panMoving_ = false;
    if ((none || tiltMoving_) && Exchange(Build(kTiltStop, 0, 0), false)) tiltMoving_ = false;
}
void XorFrameDriver::RunZoomIn() {
    Exchange(Build(kZoom, kZoomIn, 0), false);
}
void XorFrameDriver::RunZoomOut() {
    Exchange(Build(kZoom, kZoomOut, 0), false);
}
void XorFrameDriver::RunZoomStop() {
    Exchange(Build(kZoom, kZoomStop, 0), false);
}

}  // namespace ptz
