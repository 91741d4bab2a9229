/*
 * Turns each camera operation into one or two Pelco-D frames and writes them while holding the
 * driver's lock. Open has to succeed first, because it sets the running flag that Send tests
 * before it touches the port. Movement, zoom, iris and preset operations differ only in the four
 * bytes they hand to Send, which discards old input, builds the frame and writes it.
 */
#include "ptzlink/drivers/PelcoDDriver.h"

#include "ptzlink/drivers/DriverState.h"

namespace ptz {
namespace {

using namespace pelcod;

// Read interval 80 ms, read total 80 ms constant, write total 80 ms per byte plus 80.
constexpr SerialTimeouts kTimeouts{80, 0, 80, 80, 80};
constexpr std::uint32_t kBaudRate = 2400;

}  // namespace

PelcoDDriver::~PelcoDDriver() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_running = 0;
    m_channel.ClosePort();
}

int PelcoDDriver::Open(int cameraNumber) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A repeated Open leaves m_state alone, so GetState goes on reporting the port that is already
    // open.
    if (m_channel.IsOpen()) return DriverState::AlreadyOpen;
    const int result = m_channel.OpenPort(cameraNumber, kTimeouts, SerialChannel::NameForm::kDevice,
                                          kBaudRate, SerialLineSettings::kEvenParity);
    if (result != 0) {
        m_state = result;
        return result;
    }
    m_running = 1;
    m_channel.DrainInput();
    m_ability = kAbility;
    m_state = DriverState::Ready;
    return DriverState::Ready;
}

bool PelcoDDriver::Send(std::uint8_t command1, std::uint8_t command2, std::uint8_t data1,
                        std::uint8_t data2) {
    if (!IsRunning()) return false;
    m_channel.DrainInput();
    // m_frame is shared by all operations, which is why the caller must hold m_lock until the
    // write returns.
    m_frame = Build(command1, command2, data1, data2);
    return m_channel.Write(m_frame.data(), m_frame.size());
}

bool PelcoDDriver::GetPowerStatus(std::uint8_t*) {
    return true;
}

bool PelcoDDriver::SpeedUp(int speed) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Tilt speed travels in data 2 and data 1 stays 0. SpeedUp(100) sends 0x3F, since 100 is above
    // 63.
    return Send(0, kUp, 0, SpeedByte(speed));
}

bool PelcoDDriver::Up() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kUp, 0, kDefaultSpeed);
}

bool PelcoDDriver::SpeedDown(int speed) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kDown, 0, SpeedByte(speed));
}

bool PelcoDDriver::Down() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kDown, 0, kDefaultSpeed);
}

bool PelcoDDriver::SpeedLeft(int speed) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Pan speed travels in data 1, the opposite place from tilt.
    return Send(0, kLeft, SpeedByte(speed), 0);
}

bool PelcoDDriver::Left() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kLeft, kDefaultSpeed, 0);
}

bool PelcoDDriver::SpeedRight(int speed) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kRight, SpeedByte(speed), 0);
}

bool PelcoDDriver::Right() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kRight, kDefaultSpeed, 0);
}

bool PelcoDDriver::Stop() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // With both command bytes 0 no motion, zoom or iris bit is set, so this one frame ends them
    // all; ZoomStop and the brightness steps rely on that.
    return Send(0, 0, 0, 0);
}

bool PelcoDDriver::ZoomIn() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kZoomTele, 0, 0);
}

bool PelcoDDriver::ZoomOut() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kZoomWide, 0, 0);
}

bool PelcoDDriver::ZoomStop() {
    return Stop();
}

bool PelcoDDriver::BrightUp() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const bool opened = Send(kIrisOpen, 0, 0, 0);
    // Sent even when the iris frame failed, so both results are collected before they are
    // combined. Stop locks m_lock a second time on this thread, which needs the recursive mutex.
    const bool stopped = Stop();
    return opened && stopped;
}

bool PelcoDDriver::BrightDown() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const bool closed = Send(kIrisClose, 0, 0, 0);
    const bool stopped = Stop();
    return closed && stopped;
}

int PelcoDDriver::PresetOf(int value) {
    // Only the low byte counts: 261 (0x105) gives preset 5, while 21 and -1 (255) give 0. Zero can
    // mean refusal because presets start at 1.
    const int preset = value & 0xFF;
    return preset >= kFirstPreset && preset <= kLastPreset ? preset : 0;
}

bool PelcoDDriver::GetPos(int* pan, int*, std::uint16_t*) {
    if (pan == nullptr) return false;
    // *pan is an input here, and nothing is written back through the pointers.
    const int preset = PresetOf(*pan);
    if (preset == 0) return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kSetPreset, 0, static_cast<std::uint8_t>(preset));
}

bool PelcoDDriver::SetPos(int pan, int, std::uint16_t) {
    const int preset = PresetOf(pan);
    if (preset == 0) return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Send(0, kGotoPreset, 0, static_cast<std::uint8_t>(preset));
}

bool PelcoDDriver::ConnectionLost() {
    // Does not wait for an operation in progress, so false can also mean that the port was busy
    // and could not be checked.
    std::unique_lock<std::recursive_mutex> lock(m_lock, std::try_to_lock);
    return lock.owns_lock() && m_channel.PortGone();
}

}  // namespace ptz
