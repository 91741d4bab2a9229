/*
 * Carries out camera operations as VISCA exchanges. Moves, zooms and stops are posted to the
 * worker, while power and position queries run on the caller's thread. Both paths end in Command
 * or Inquire, which hold the I/O lock from the write to the end of the read so that no thread
 * takes another's answer. Opening must run OpenChannel, FirstExchange and Initialise in that
 * order, since each uses what the one before set up. Up, Down, Left and Right also start a timer
 * that raises the speed step by step until a limit or another command ends it.
 */
#include "ptzlink/drivers/ViscaDriver.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/ViscaProtocol.h"
#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/DebugOutput.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/platform/WindowlessTimer.h"
#include "ptzlink/serial/PortTransport.h"

namespace ptz {
namespace {

using Lock = RecursiveMutexLock;

constexpr const char* kConfigPath = ".\\VN\\Vireon.ini";
constexpr unsigned kRampPeriodMs = 300;
constexpr int kStopWaitMs = 100;
constexpr int kZoomStopWaitMs = 30;
constexpr int kClass0PowerOnWaitMs = 6000;

// The ramp registry: every VISCA driver of the process, so that a tick of any ramp timer
// advances all of them. The lock also keeps a driver from going away during a tick.
Mutex g_rampLock;
ViscaDriver* g_rampDrivers[30] PTZ_GUARDED_BY(g_rampLock) = {};

void Debug(const char* text) {
    // The text goes through "%s", so percent signs in it are not taken as formats, and it is cut
    // to 127 characters.
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    DebugOutput(buffer);
}

}  // namespace

ViscaDriver::ViscaDriver()
    : WorkerThreadDriver({DriverCommand::PowerOn,    DriverCommand::PowerOff,   DriverCommand::PowerToggle,
                          DriverCommand::Up,         DriverCommand::Down,       DriverCommand::Left,
                          DriverCommand::Right,      DriverCommand::Stop,       DriverCommand::Home,
                          DriverCommand::ZoomIn,     DriverCommand::ZoomOut,    DriverCommand::ZoomStop,
                          DriverCommand::BrightUp,   DriverCommand::BrightDown, DriverCommand::SetPos,
                          DriverCommand::SpeedUp,    DriverCommand::SpeedDown,  DriverCommand::SpeedLeft,
                          DriverCommand::SpeedRight, DriverCommand::StepMove,   DriverCommand::StepZoom},
                         &channel_) {
    // Takes the first free slot, which may be one that a destroyed driver left.
    MutexLock lock(g_rampLock);
    for (int i = 0; i < 30; ++i) {
        if (!g_rampDrivers[i]) {
            g_rampDrivers[i] = this;
            registryIndex_ = i;
            break;
        }
    }
}

// The order matters. Once the driver has left the registry under the lock, no tick can reach it,
// not even one from another driver's timer. The worker is stopped last but still before the
// members it uses are destroyed.
ViscaDriver::~ViscaDriver() {
    {
        MutexLock lock(g_rampLock);
        if (registryIndex_ >= 0) g_rampDrivers[registryIndex_] = nullptr;
    }
    KillRampTimer();
    StopWorker();
}

// --- Posting ---------------------------------------------------------------------------------

namespace {

// min + (max - min) * percent / 100, in 64 bits so that no percent overflows; the drive frame
// keeps the low byte, as it does of every value that fits an int.
int ScaledSpeed(uint8_t min, uint8_t max, int percent) {
    // Multiplying before dividing keeps the precision: limits 1 and 24 at 50 percent give 1 + 1150
    // / 100 = 12. A percent of 0 gives min and 100 gives max; values outside that range are not
    // clamped.
    return static_cast<int>(min + (static_cast<std::int64_t>(max) - min) * percent / 100);
}

}  // namespace

// The percentage is turned into a camera speed here, on the caller's thread, so the worker
// receives a finished value. No ramp is started.
bool ViscaDriver::SpeedUp(int p) {
    return Post(DriverCommand::SpeedUp, ScaledSpeed(m_byTiltSpeedMin, m_byTiltSpeedMax, p));
}
bool ViscaDriver::SpeedDown(int p) {
    return Post(DriverCommand::SpeedDown, ScaledSpeed(m_byTiltSpeedMin, m_byTiltSpeedMax, p));
}
bool ViscaDriver::SpeedLeft(int p) {
    return Post(DriverCommand::SpeedLeft, ScaledSpeed(m_byPanSpeedMin, m_byPanSpeedMax, p));
}
bool ViscaDriver::SpeedRight(int p) {
    return Post(DriverCommand::SpeedRight, ScaledSpeed(m_byPanSpeedMin, m_byPanSpeedMax, p));
}

bool ViscaDriver::Up() {
    return StartRamp(true, DriverCommand::Up);
}
bool ViscaDriver::Down() {
    return StartRamp(true, DriverCommand::Down);
}
bool ViscaDriver::Left() {
    return StartRamp(false, DriverCommand::Left);
}
bool ViscaDriver::Right() {
    return StartRamp(false, DriverCommand::Right);
}

// n is a percentage of the zoom range, and a negative step is carried as its 16-bit complement.
// With a range of 16384, n = -10 gives -1638, posted as 63898; ExecuteStepZoom adds it modulo
// 65536, which subtracts 1638.
bool ViscaDriver::StepZoom(int n) {
    return Post(DriverCommand::StepZoom,
                static_cast<uint16_t>(static_cast<std::int64_t>(n) * m_wZoomMax.load() / 100));
}

// A driver that cannot serve returns at once; otherwise the caller is blocked for 100 ms before
// the stop is posted. When posting fails, the ramp timer is left as it is.
bool ViscaDriver::Stop() {
    if (!CanServe()) return false;
    GetClock().SleepMs(kStopWaitMs);
    if (!Post(DriverCommand::Stop)) return false;
    KillRampTimer();  // the ramp ends with the stop; a tick under way finds the stop and repeats nothing
    return true;
}

bool ViscaDriver::ZoomStop() {
    if (!CanServe()) return false;
    GetClock().SleepMs(kZoomStopWaitMs);
    return Post(DriverCommand::ZoomStop);
}

// Runs at once on the calling thread instead of being posted, since the caller needs the answer.
bool ViscaDriver::GetPowerStatus(uint8_t* on) {
    return PowerInquiry(on);
}

bool ViscaDriver::GetPos(int* pan, int* tilt, uint16_t* zoom) {
    if (pan == nullptr || tilt == nullptr || zoom == nullptr) return false;  // a caller fault
    return QueryPosition(pan, tilt, zoom);
}

// --- Speed ramp ------------------------------------------------------------------------------

bool ViscaDriver::StartRamp(bool tilt, DriverCommand command) {
    KillRampTimer();
    if (!CanServe()) return false;
    if (tilt) {
        m_byTiltIncSpeed = m_byTiltSpeedMin.load();
    } else {
        m_byPanIncSpeed = m_byPanSpeedMin.load();
    }
    rampTimerId_ = Timers().Start(kRampPeriodMs, &ViscaDriver::RampTimerProc);
    return Post(command);
}

void ViscaDriver::KillRampTimer() {
    // Swapping in 0 hands the id to one caller only, so a tick and a Stop that meet here do not
    // both stop the same timer. An id of 0 means that no timer runs.
    unsigned id = rampTimerId_.exchange(0);
    if (id != 0) Timers().Stop(id);
}

// The timer id is ignored and the whole registry is swept. While two drivers ramp, each is
// advanced by both timers, about two steps in 300 ms.
void ViscaDriver::RampTimerProc(unsigned) {
    MutexLock lock(g_rampLock);
    for (ViscaDriver* driver : g_rampDrivers)
        if (driver) driver->RampTick();
}

// Raises the speed of the axis that the mailbox command moves and reposts that command, so the
// worker sends a new drive frame. With limits 1 and 24 and one ramping driver, the maximum is
// reached after 23 ticks, about 6.9 seconds. If the driver cannot serve, the speed still rises but
// nothing is reposted.
void ViscaDriver::RampTick() {
    const DriverCommand command = Mailbox().command;
    if (command == DriverCommand::Up || command == DriverCommand::Down) {
        // Comparing before the increment keeps the speed from passing the maximum; once there, the
        // timer has no more work.
        if (m_byTiltSpeedMax > m_byTiltIncSpeed) {
            ++m_byTiltIncSpeed;
            if (CanServe()) Repost(command);
        } else {
            KillRampTimer();
        }
    } else if (command == DriverCommand::Left || command == DriverCommand::Right) {
        char line[128];
        std::snprintf(line, sizeof(line), "Camera Speen m_byPanSpeedMax = [%d], m_byPanIncSpeed = [%d]",
                      m_byPanSpeedMax.load(), m_byPanIncSpeed.load());
        DebugOutput(line);
        if (m_byPanSpeedMax > m_byPanIncSpeed) {
            ++m_byPanIncSpeed;
            if (CanServe()) Repost(command);
        } else {
            KillRampTimer();
        }
    } else {
        // Any other command ends the ramp. Drivers without a timer also come here on another
        // driver's tick, and for them the call does nothing.
        KillRampTimer();
    }
}

// --- Opening ---------------------------------------------------------------------------------

int ViscaDriver::OpenChannel(int n) {
    cameraNumber_ = n;
    SerialTimeouts timeouts;
    timeouts.readInterval = 80;
    timeouts.readTotalMultiplier = 0;
    timeouts.readTotalConstant = 80;
    timeouts.writeTotalMultiplier = 80;
    timeouts.writeTotalConstant = 80;
    RecursiveMutexLock io(IoLock());
    // The address is checked first, so a number outside the VISCA range fails without opening the
    // port.
    if (!TakeAddress(n)) return DriverState::PortFailed;
    int result = channel_.OpenPort(n, timeouts);
    if (result != 0) return result;
    // The model class is not known yet: no class-dependent follow-up here.
    SendPowerOn();
    // The result of the power-on is not passed on: FirstExchange decides whether a camera answers.
    return 0;
}

// Finds out whether a camera answers and which class it belongs to. m_nModelClass is written only
// for a supported model, and Initialise depends on it.
int ViscaDriver::FirstExchange() {
    // Draining before each inquiry removes leftovers, such as late bytes of the power-on answer.
    // They would otherwise be read as part of the next answer and fail its exact length check.
    DrainInput();
    if (!IfClear()) return DriverState::NoAnswer;
    DrainInput();
    uint16_t vendor = 0, model = 0;
    if (!VersionInquiry(&vendor, &model)) return DriverState::NoAnswer;
    // The setting is kept per camera number: camera 3 reads FackD70_3, and only the value 1 turns
    // the override on.
    const std::string key = "FackD70_" + std::to_string(cameraNumber_);
    const bool overrideKey = ProfileGetInt("Ptzlink", key.c_str(), 0, kConfigPath) == 1;
    const int modelClass = visca::ModelClass(vendor, model, overrideKey);
    if (modelClass < 0) return DriverState::Unsupported;
    m_nModelClass = modelClass;
    return 0;
}

// The limits are loaded before the camera is configured. The result is 0 whatever the single
// commands return, so a refused setting does not fail the opening.
int ViscaDriver::Initialise() {
    const visca::ClassSettings s = visca::SettingsOf(m_nModelClass);
    LoadLimits(s.panSpeedMax, s.panSpeedMin, s.tiltSpeedMax, s.tiltSpeedMin, s.zoomMax);
    BacklightOff();
    // This choice goes with BrightCommand, which steps the iris for class 0 and the exposure
    // compensation for the others.
    if (m_nModelClass == 0) {
        AeManual();
    } else {
        AfSensitivityNormal();
        DigitalZoomOn();
        SlowShutterAuto();
        AeFullAuto();
        ExpCompOn();
    }
    AutoFocusOn();
    SendZoomStop();
    return 0;
}

// Each pair is passed maximum first, the reverse of ScaledSpeed. All four speeds are bytes, so
// swapped arguments would compile unnoticed.
void ViscaDriver::LoadLimits(uint8_t panMax, uint8_t panMin, uint8_t tiltMax, uint8_t tiltMin,
                             uint16_t zoomMax) {
    m_byPanSpeedMax = panMax;
    m_byPanSpeedMin = panMin;
    m_byTiltSpeedMax = tiltMax;
    m_byTiltSpeedMin = tiltMin;
    m_wZoomMax = zoomMax;
    // StartRamp later resets only the axis it moves; the other keeps its value, which
    // DriveDirection still puts into the frame.
    m_byPanIncSpeed = 1;
    m_byTiltIncSpeed = 1;
}

// An entry that names address 1 differs from no entry: both use address 1, but only the named one
// sets busAddressed_ and makes Inquire check who answered.
bool ViscaDriver::TakeAddress(int n) {
    const int named = PortCameraAddress(n);
    address_ = named == 0 ? 1 : named;
    busAddressed_ = named != 0;
    return address_ >= 1 && address_ <= visca::kHighestAddress;
}

// --- Exchanges -------------------------------------------------------------------------------

bool ViscaDriver::ReadReply() {
    uint8_t answer[6];
    size_t n = sizeof(answer);
    if (!channel_.Read(answer, &n)) return false;
    return visca::IsCommandAnswer(answer, n, visca::ReplyHeader(address_));
}

bool ViscaDriver::Command(const Bytes& frame) {
    Lock io(IoLock());
    // The stored frames already carry the header of address 1, so they go out unchanged. Other
    // addresses need a new first byte: in VISCA, camera 3 is called with 0x83 and answers with
    // 0xB0.
    if (address_ == 1) return channel_.Write(frame.data(), frame.size()) && ReadReply();
    const Bytes addressed = visca::Addressed(frame, address_);
    return channel_.Write(addressed.data(), addressed.size()) && ReadReply();
}

// *got receives the number of bytes read. True says that the exchange took place, not that the
// answer has the right form, so callers check the length and the type byte themselves.
bool ViscaDriver::Inquire(const Bytes& frame, uint8_t* answer, size_t max, size_t* got) {
    Lock io(IoLock());
    const Bytes addressed = address_ == 1 ? frame : visca::Addressed(frame, address_);
    if (!channel_.Write(addressed.data(), addressed.size())) return false;
    *got = max;
    if (!channel_.Read(answer, got)) return false;
    // On a bus whose addresses the configuration names, an answer to an addressed inquiry must
    // come from this camera; broadcasts are answered with the broadcast header.
    if (busAddressed_ && frame[0] == 0x81 && (*got == 0 || answer[0] != visca::ReplyHeader(address_)))
        return false;
    return true;
}

bool ViscaDriver::DrainInput() {
    Lock io(IoLock());
    return channel_.DrainInput();
}

bool ViscaDriver::IfClear() {
    uint8_t a[10];
    size_t n = 0;
    // The length must be exactly five; one stray byte makes the clear count as failed.
    return Inquire(visca::kIfClear, a, sizeof(a), &n) && n == 5;
}

// In VISCA the address travels down the chain and each camera adds one, so a single camera returns
// 2.
bool ViscaDriver::AddressSet(uint8_t* next) {
    uint8_t a[10];
    size_t n = 0;
    if (!Inquire(visca::kAddressSet, a, sizeof(a), &n) || n != 4 || a[1] != 0x30) return false;
    *next = a[2];
    return true;
}

bool ViscaDriver::VersionInquiry(uint16_t* vendor, uint16_t* model) {
    uint8_t a[12];
    size_t n = 0;
    // Vendor and model arrive high byte first: 0x00, 0x20 in bytes 2 and 3 make 0x0020.
    if (!Inquire(visca::kVersionInquiry, a, sizeof(a), &n) || n != 10) return false;
    *vendor = static_cast<uint16_t>(a[2] << 8 | a[3]);
    *model = static_cast<uint16_t>(a[4] << 8 | a[5]);
    return true;
}

bool ViscaDriver::PowerInquiry(uint8_t* on) {
    uint8_t a[10];
    size_t n = 0;
    if (!Inquire(visca::kPowerInquiry, a, sizeof(a), &n)) return false;
    const int c = BehaviourClass();
    // These classes, and a class not known yet, need a well-formed answer. A status other than 2
    // or 3 returns true and leaves *on unchanged, so callers set it beforehand.
    if (c == 0 || c == 2 || c < 0) {
        if (n != 4 || a[1] != 0x50) return false;
        if (a[2] == 0x02) *on = 1;
        if (a[2] == 0x03) *on = 0;
        return true;
    }
    // The other classes do not check the answer's form, but byte 2 must have arrived.
    if (n < 3) return false;
    *on = a[2] == 0x02 ? 1 : 0;
    return true;
}

// The position comes as four nibbles, one in each of bytes 2 to 5: 01 02 03 04 means 0x1234.
bool ViscaDriver::ZoomPositionInquiry(uint16_t* zoom) {
    uint8_t a[7];
    size_t n = 0;
    if (!Inquire(visca::kZoomPositionInquiry, a, sizeof(a), &n) || n != 7 || a[1] != 0x50) return false;
    *zoom = visca::Nibbles(a, 2);
    return true;
}

// Pan takes bytes 2 to 5 and tilt bytes 6 to 9, one nibble in each.
bool ViscaDriver::PanTiltPositionInquiry(int* pan, int* tilt) {
    uint8_t a[11];
    size_t n = 0;
    if (!Inquire(visca::kPanTiltPositionInquiry, a, sizeof(a), &n) || n != 11 || a[1] != 0x50) return false;
    *pan = visca::Nibbles(a, 2);
    *tilt = visca::Nibbles(a, 6);
    return true;
}

// --- Commands --------------------------------------------------------------------------------

bool ViscaDriver::SendPowerOn() {
    return Command(visca::kSendPowerOn);
}
bool ViscaDriver::SendPowerOff() {
    return Command(visca::kSendPowerOff);
}
bool ViscaDriver::SendStop() {
    return Command(visca::kSendStop);
}
bool ViscaDriver::GoHome() {
    return Command(visca::kGoHome);
}
bool ViscaDriver::SendZoomTele() {
    return Command(visca::kSendZoomTele);
}
bool ViscaDriver::SendZoomWide() {
    return Command(visca::kSendZoomWide);
}
bool ViscaDriver::SendZoomStop() {
    return Command(visca::kSendZoomStop);
}
bool ViscaDriver::ExpCompOn() {
    return Command(visca::kExpCompOn);
}
bool ViscaDriver::BacklightOff() {
    return Command(visca::kBacklightOff);
}
bool ViscaDriver::AfSensitivityNormal() {
    return Command(visca::kAfSensitivityNormal);
}
bool ViscaDriver::DigitalZoomOn() {
    return Command(visca::kDigitalZoomOn);
}
bool ViscaDriver::SlowShutterAuto() {
    return Command(visca::kSlowShutterAuto);
}
bool ViscaDriver::AeFullAuto() {
    return Command(visca::kAeFullAuto);
}
bool ViscaDriver::AeManual() {
    return Command(visca::kAeManual);
}
bool ViscaDriver::AutoFocusOn() {
    return Command(visca::kAutoFocusOn);
}

// Both axes travel at their maximum speed, whatever speed a ramp has reached.
bool ViscaDriver::AbsolutePosition(int pan, int tilt) {
    return Command(visca::AbsolutePosition(m_byPanSpeedMax, m_byTiltSpeedMax, pan, tilt));
}

bool ViscaDriver::ZoomDirect(uint16_t zoom) {
    return Command(visca::ZoomDirect(zoom));
}

// Class 0 is given six seconds before the worker goes on. Classes 1 and 3 to 6 get exposure
// compensation switched on again, and that result decides the outcome; the rest need nothing more.
bool ViscaDriver::SendPowerOnWithFollowUp() {
    if (!SendPowerOn()) return false;
    const int c = BehaviourClass();
    if (c == 0) {
        PauseMs(kClass0PowerOnWaitMs);
        return true;
    }
    if (c == 1 || (c >= 3 && c <= 6)) return ExpCompOn();
    return true;
}

// The lock spans the inquiry and the command, so no other exchange comes between them. A camera
// that is already off gets no frame and counts as success, while an unclear status keeps the
// initial 1 and is treated as on.
bool ViscaDriver::PowerOffCommand() {
    Lock io(IoLock());
    uint8_t on = 1;
    if (!PowerInquiry(&on)) return false;
    if (!on) return true;
    return SendPowerOff();
}

bool ViscaDriver::PowerToggleCommand() {
    uint8_t on = 1;
    if (!PowerInquiry(&on)) return false;
    // PowerOffCommand asks for the status again, so switching off takes two inquiries.
    return on ? PowerOffCommand() : SendPowerOnWithFollowUp();
}

// Sends the current ramp speeds, so reposting a direction after a tick makes the camera move
// faster. Both speeds are in the frame, but the axis marked still does not move.
bool ViscaDriver::DriveDirection(bool tilt, bool positive) {
    using visca::Pan;
    using visca::Tilt;
    const uint8_t pp = m_byPanIncSpeed, tt = m_byTiltIncSpeed;
    if (tilt) return Command(visca::Drive(pp, tt, Pan::kStill, positive ? Tilt::kUp : Tilt::kDown));
    bool right = positive;
    // Class 5 has left and right exchanged. DriveAt makes the same swap, and the two must stay in
    // step.
    if (BehaviourClass() == 5) right = !right;
    return Command(visca::Drive(pp, tt, right ? Pan::kRight : Pan::kLeft, Tilt::kStill));
}

bool ViscaDriver::DriveAt(bool tilt, bool positive, int speed) {
    using visca::Pan;
    using visca::Tilt;
    // Only the low byte is sent: 300 becomes 44. The other axis gets speed 0.
    const uint8_t s = static_cast<uint8_t>(speed);
    if (tilt) return Command(visca::Drive(0, s, Pan::kStill, positive ? Tilt::kUp : Tilt::kDown));
    bool right = positive;
    if (BehaviourClass() == 5) right = !right;
    return Command(visca::Drive(s, 0, right ? Pan::kRight : Pan::kLeft, Tilt::kStill));
}

bool ViscaDriver::HomeCommand() {
    Lock io(IoLock());
    Debug("Sony Home Active");
    DrainInput();
    // Class 5 is sent to a fixed position, tilt 9000 with zoom 0, instead of getting the home
    // command.
    if (BehaviourClass() == 5) return MoveToPosition(0, 9000, 0);
    return GoHome();
}

bool ViscaDriver::BrightCommand(bool up) {
    const int c = BehaviourClass();
    if (c == 0) return Command(up ? visca::kIrisUp : visca::kIrisDown);
    // Except for class 2, compensation must be on before it is stepped; if that fails, no step is
    // sent.
    if (c != 2 && !ExpCompOn()) return false;
    return Command(up ? visca::kExpCompUp : visca::kExpCompDown);
}

// The lock keeps a worker exchange from falling between the two inquiries. Pan and tilt are stored
// before the zoom is asked for, so they may have changed even when the result is false.
bool ViscaDriver::QueryPosition(int* pan, int* tilt, uint16_t* zoom) {
    Lock io(IoLock());
    DrainInput();
    int p = 0, t = 0;
    if (!PanTiltPositionInquiry(&p, &t)) return false;
    *pan = p;
    *tilt = t;
    return ZoomPositionInquiry(zoom);
}

bool ViscaDriver::MoveToPosition(int pan, int tilt, uint16_t zoom) {
    DrainInput();
    const int c = BehaviourClass();
    if (c == 4 || c == 5) {
        // The starting value stands for a failed inquiry: 10001 lies below the threshold, so the
        // zoom-out step is skipped.
        uint16_t current = 10001;
        ZoomPositionInquiry(&current);
        if (current > 11000) {
            if (!ZoomDirect(0)) return false;
            // The lens gets time to travel back before the next zoom command, longer from a higher
            // zoom: 25000 waits 3500 ms, 15000 waits 2500 ms and 11500 waits 1500 ms.
            PauseMs(current > 20000 ? 3500 : (current >= 12001 && current <= 19999) ? 2500 : 1500);
        }
    }
    // Zoom goes first, and if it fails the camera is not turned.
    if (!ZoomDirect(zoom)) return false;
    return AbsolutePosition(pan, tilt);
}

bool ViscaDriver::ExecuteStepZoom(uint16_t delta) {
    uint16_t zoom = 0;
    if (!ZoomPositionInquiry(&zoom)) return false;
    const uint16_t target = static_cast<uint16_t>(zoom + delta);
    // Read as a signed number, a target below zero shows up as negative. Zoom 1000 with a step of
    // -1638 gives 64898, which is -638, so nothing is sent. A target of exactly 0 is refused too.
    if (static_cast<int16_t>(target) <= 0) return false;
    return ZoomDirect(target);
}

// Turns a picture offset into an absolute move from the present position. The zoom is needed as
// well, because the step for a given offset depends on it. If either inquiry fails, the camera
// stays where it is.
bool ViscaDriver::ExecuteStepMove(int dx, int dy) {
    Debug("Sony MoveStep Start");
    DrainInput();
    uint16_t z = 0;
    int p = 0, t = 0;
    if (!ZoomPositionInquiry(&z) || !PanTiltPositionInquiry(&p, &t)) return false;
    const int c = BehaviourClass();
    // For a class outside 1 to 6 the offsets are not added, and the move goes to the position just
    // read, after Fold.
    if (c >= 1 && c <= 6) {
        // Extreme offsets wrap as 32-bit sums; the absolute move keeps the low 16 bits anyway.
        p = static_cast<int>(static_cast<std::int64_t>(p) + visca::PanStep(c, dx, z));
        t = static_cast<int>(static_cast<std::int64_t>(t) + visca::TiltStep(c, dy, z));
    }
    visca::Fold(c, &p, &t);
    const bool ok = AbsolutePosition(p, t);
    Debug(ok ? "Sony MoveStep End (ok)" : "Sony MoveStep End (fail)");
    return ok;
}

}  // namespace ptz
