/*
 * Turns camera operations into Pelco-D frames. Open picks the dome address and sets running_, and
 * until then Send refuses to write. Each moving, zooming, iris or preset operation takes the lock,
 * chooses the command and data bytes and leaves building and writing to Send. The lock must be
 * recursive, because BrightUp and BrightDown call Stop while they hold it.
 */
#include "ptzlink/drivers/PelcoDDriver.h"

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/serial/PortTransport.h"

namespace ptz {
namespace {

using namespace pelcod;

// Read interval 80 ms, read total 80 ms constant, write total 80 ms per byte plus 80.
constexpr SerialTimeouts kTimeouts{80, 0, 80, 80, 80};
constexpr std::uint32_t kBaudRate = 2400;

}  // namespace

PelcoDDriver::~PelcoDDriver() {
    RecursiveMutexLock lock(lock_);
    running_ = 0;
    channel_.ClosePort();
}

// The camera address is settled before the port is opened, and running_ is set only after the port
// opened. A failed open therefore records its error in state_ and leaves Send refusing.
int PelcoDDriver::Open(int cameraNumber) {
    RecursiveMutexLock lock(lock_);
    if (channel_.IsOpen()) return DriverState::AlreadyOpen;
    const int named = PortCameraAddress(cameraNumber);
    address_ = named == 0 ? pelcod::kAddress : static_cast<std::uint8_t>(named);
    const int result = channel_.OpenPort(cameraNumber, kTimeouts, SerialChannel::NameForm::kDevice, kBaudRate,
                                         SerialLineSettings::kEvenParity);
    if (result != 0) {
        state_ = result;
        return result;
    }
    running_ = 1;
    channel_.DrainInput();
    ability_ = kAbility;
    state_ = DriverState::Ready;
    return DriverState::Ready;
}

bool PelcoDDriver::Send(std::uint8_t command1, std::uint8_t command2, std::uint8_t data1,
                        std::uint8_t data2) {
    if (!IsRunning()) return false;
    channel_.DrainInput();
    frame_ = Build(command1, command2, data1, data2, address_);
    return channel_.Write(frame_.data(), frame_.size());
}

bool PelcoDDriver::GetPowerStatus(std::uint8_t*) {
    return true;
}

// The tilt speed travels in data 2, while pan speeds go in data 1. SpeedUp(100) sends 0x3F, and
// SpeedUp(256) sends 0 because only the low byte counts.
bool PelcoDDriver::SpeedUp(int speed) {
    RecursiveMutexLock lock(lock_);
    return Send(0, kUp, 0, SpeedByte(speed));
}

bool PelcoDDriver::Up() {
    RecursiveMutexLock lock(lock_);
    return Send(0, kUp, 0, kDefaultSpeed);
}

bool PelcoDDriver::SpeedDown(int speed) {
    RecursiveMutexLock lock(lock_);
    return Send(0, kDown, 0, SpeedByte(speed));
}

bool PelcoDDriver::Down() {
    RecursiveMutexLock lock(lock_);
    return Send(0, kDown, 0, kDefaultSpeed);
}

bool PelcoDDriver::SpeedLeft(int speed) {
    RecursiveMutexLock lock(lock_);
    return Send(0, kLeft, SpeedByte(speed), 0);
}

bool PelcoDDriver::Left() {
    RecursiveMutexLock lock(lock_);
    return Send(0, kLeft, kDefaultSpeed, 0);
}

bool PelcoDDriver::SpeedRight(int speed) {
    RecursiveMutexLock lock(lock_);
    return Send(0, kRight, SpeedByte(speed), 0);
}

bool PelcoDDriver::Right() {
    RecursiveMutexLock lock(lock_);
    return Send(0, kRight, kDefaultSpeed, 0);
}

bool PelcoDDriver::Stop() {
    RecursiveMutexLock lock(lock_);
    return Send(0, 0, 0, 0);
}

bool PelcoDDriver::ZoomIn() {
    RecursiveMutexLock lock(lock_);
    return Send(0, kZoomTele, 0, 0);
}

bool PelcoDDriver::ZoomOut() {
    RecursiveMutexLock lock(lock_);
    return Send(0, kZoomWide, 0, 0);
}

bool PelcoDDriver::ZoomStop() {
    return Stop();
}

bool PelcoDDriver::BrightUp() {
    RecursiveMutexLock lock(lock_);
    // Both results are stored before they are combined, so the stop frame is sent even when the
    // iris frame failed. Joining the calls with && would skip it.
    const bool opened = Send(kIrisOpen, 0, 0, 0);
    const bool stopped = Stop();
    return opened && stopped;
}

bool PelcoDDriver::BrightDown() {
    RecursiveMutexLock lock(lock_);
    const bool closed = Send(kIrisClose, 0, 0, 0);
    const bool stopped = Stop();
    return closed && stopped;
}

// Zero can mean "refused" because presets start at 1. For example, 261 has the low byte 5 and
// names preset 5, while 21 gives 0.
int PelcoDDriver::PresetOf(int value) {
    const int preset = value & 0xFF;
    return preset >= kFirstPreset && preset <= kLastPreset ? preset : 0;
}

bool PelcoDDriver::GetPos(int* pan, int*, std::uint16_t*) {
    if (pan == nullptr) return false;
    const int preset = PresetOf(*pan);
    if (preset == 0) return false;
    RecursiveMutexLock lock(lock_);
    return Send(0, kSetPreset, 0, static_cast<std::uint8_t>(preset));
}

bool PelcoDDriver::SetPos(int pan, int, std::uint16_t) {
    const int preset = PresetOf(pan);
    if (preset == 0) return false;
    RecursiveMutexLock lock(lock_);
    return Send(0, kGotoPreset, 0, static_cast<std::uint8_t>(preset));
}

bool PelcoDDriver::ConnectionLost() {
    // Trying the lock keeps this poll from waiting behind a slow write.
    if (!lock_.try_lock()) return false;
    const bool gone = channel_.PortGone();
    lock_.unlock();
    return gone;
}

}  // namespace ptz
