/*
 * Turns camera operations into Canon serial frames and reads back acknowledgements and values.
 * Posted commands reach the worker, which calls the Run methods, while GetPowerStatus and GetPos
 * talk to the camera straight from the caller's thread. Both paths meet at IoLock, which is
 * recursive, so a command can hold it across several exchanges that lock it again. Commands that
 * change the camera work between ControlBegin and ControlEnd; a continuous move or zoom leaves
 * control taken until its stop command releases it. Initialise fills in the speed and zoom limits
 * that the ramps and percent steps rely on.
 */
#include "ptzlink/drivers/CanonVccDriver.h"

#include <cstdint>
#include <cstdio>

#include "ptzlink/drivers/CanonVccProtocol.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/DebugOutput.h"

namespace ptz {
namespace {

using Lock = RecursiveMutexLock;

// Text beyond 127 characters is cut off, and passing it through "%s" keeps a percent sign in it
// from being read as a format.
void Debug(const char* text) {
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    DebugOutput(buffer);
}

// Used only by Initialise after it switches the camera on; PowerOnCommand does not pause.
constexpr int kPowerOnWaitMs = 7000;
constexpr int kZoomStartWaitMs = 300;  // VC-C4 only
constexpr int kBrightnessWaitMs = 300;
// With 40 added per 100 ms step, a ramp raises the speed value by 400 a second.
constexpr int kRampStepMs = 100;
constexpr uint16_t kRampIncrement = 40;

}  // namespace

// channel_ is a member and is constructed after the base class, so the base constructor may keep
// this address but must not use the channel yet.
CanonVccDriver::CanonVccDriver()
    : WorkerThreadDriver(
          {DriverCommand::PowerOn, DriverCommand::PowerOff, DriverCommand::PowerToggle, DriverCommand::Up,
           DriverCommand::Down, DriverCommand::Left, DriverCommand::Right, DriverCommand::Stop,
           DriverCommand::ZoomIn, DriverCommand::ZoomOut, DriverCommand::ZoomStop, DriverCommand::Home,
           DriverCommand::BrightUp, DriverCommand::BrightDown, DriverCommand::SetPos, DriverCommand::StepMove,
           DriverCommand::StepZoom},
          &channel_) {}

// The worker must end here and not in the base destructor: by then channel_ and the camera data
// are destroyed and the Run overrides can no longer be reached.
CanonVccDriver::~CanonVccDriver() {
    StopWorker();
}

// --- Posting ---------------------------------------------------------------------------------

bool CanonVccDriver::StepZoom(int zoom) {
    if (!CanServe()) return false;
    // The percentage becomes a signed distance stored modulo 65536. With a range of 0 to 1000, 25
    // gives 250 and -25 gives 65286, which the 16-bit addition in ZoomStepCommand turns back into
    // minus 250. The 64-bit product keeps an extreme percentage from overflowing.
    const int lo = zoomMin_.load(), hi = zoomMax_.load();
    return Post(DriverCommand::StepZoom,
                static_cast<uint16_t>(lo + (static_cast<std::int64_t>(hi) - lo) * zoom / 100));
}

bool CanonVccDriver::GetPowerStatus(uint8_t* on) {
    if (!CanServe()) return false;
    return PowerStatus(on);
}

bool CanonVccDriver::GetPos(int* pan, int* tilt, uint16_t* zoom) {
    if (!CanServe()) return false;
    if (pan == nullptr || tilt == nullptr || zoom == nullptr) return false;  // a caller fault
    // Control is released on either path, and success also needs that release to be acknowledged:
    // with all three values read, a missing answer to ControlEnd still gives false.
    if (!ControlBegin() || !QueryPanTilt(pan, tilt) || !QueryZoom(zoom)) {
        ControlEnd();
        return false;
    }
    return ControlEnd();
}

// --- Opening and initialisation --------------------------------------------------------------

int CanonVccDriver::OpenChannel(int cameraNumber) {
    Lock io(IoLock());
    return channel_.OpenPort(cameraNumber, canon::kTerminator);
}

// Taking control doubles as the test that a camera answers. On success it stays taken; Initialise
// sends no ControlBegin of its own and releases it at its end.
int CanonVccDriver::FirstExchange() {
    return ControlBegin() ? 0 : DriverState::NoAnswer;
}

int CanonVccDriver::Initialise() {
    unsigned status = 0;
    // Bit 0x20 set means the camera is off, as in PowerStatus. If the status query fails, the
    // power-on is skipped and QueryModel below decides whether the camera answers.
    if (QueryStatus(&status) && (status & 0x20)) {
        Lock io(IoLock());
        WriteOnly(canon::PowerOnFrame());
        WaitAck();
        PauseMs(kPowerOnWaitMs);
    }
    {
        // Throws away up to 100 bytes that have piled up so far, so that they are not taken for
        // the answers to the exchanges below.
        Lock io(IoLock());
        uint8_t scratch[100];
        size_t n = sizeof(scratch);
        channel_.ReadAvailable(scratch, &n);
    }
    NoticeOff();
    int found = 0;
    // The only query here whose failure ends initialisation. A speed or zoom query that fails
    // further down just leaves its field as it was.
    if (!QueryModel(&found)) return DriverState::NoAnswer;
    model_ = found;

    SetBrightnessMode();
    QuerySpeedLimit(1, &panSpeedMax_);
    QuerySpeedLimit(0, &panSpeedMin_);
    QuerySpeedLimit(3, &tiltSpeedMax_);
    QuerySpeedLimit(2, &tiltSpeedMin_);
    zoomMin_ = 0;
    uint16_t top = 0;
    if (QueryZoomMax(&top)) zoomMax_ = top;
    SetPanSpeed(panSpeedMin_);
    SetTiltSpeed(tiltSpeedMin_);
    ZoomSetting(7);
    QueryZoom(&zoomPos_);
    // Has to follow the speed, zoom range and zoom position queries, since it computes from the
    // fields they fill.
    ComputeRampLimits(zoomPos_);
    ControlEnd();
    return 0;
}

// --- Exchanges -------------------------------------------------------------------------------

bool CanonVccDriver::ReadReplyFrame(uint8_t* buffer, size_t max, size_t* length) {
    Lock io(IoLock());
    size_t n = 0;
    // The result of the read is not looked at; the extracted frame decides, and a length of 0
    // means that no reply came.
    channel_.ReadUntil(buffer, max, canon::kTerminator, &n);
    *length = canon::ExtractReplyFrame(buffer, n);
    return *length > 0;
}

bool CanonVccDriver::SkipNotice(int bytes) {
    Lock io(IoLock());
    return channel_.Skip(bytes);
}

bool CanonVccDriver::WaitAck() {
    uint8_t reply[10];
    size_t n = 0;
    return ReadReplyFrame(reply, sizeof(reply), &n) && canon::IsAck(reply, n);
}

bool CanonVccDriver::WriteOnly(const Bytes& frame) {
    Lock io(IoLock());
    return channel_.Write(frame.data(), frame.size());
}

bool CanonVccDriver::Send(const Bytes& frame) {
    // Held over the write and its acknowledgement, so a query on another thread cannot consume the
    // answer. ReadReplyFrame takes the same lock again, which the recursive mutex permits.
    Lock io(IoLock());
    return channel_.Write(frame.data(), frame.size()) && WaitAck();
}

bool CanonVccDriver::QueryValue(const Bytes& frame, size_t replyLength, size_t at, int digits,
                                unsigned* value) {
    Lock io(IoLock());
    if (!channel_.Write(frame.data(), frame.size())) return false;
    uint8_t reply[20];
    size_t n = 0;
    // The exact length turns away an acknowledgement or a late reply of another size. It counts
    // five leading bytes, the digits and the terminator: 5 + 3 + 1 = 9 for the status, 5 + 4 + 1 =
    // 10 for the zoom.
    if (!ReadReplyFrame(reply, sizeof(reply), &n) || n != replyLength) return false;
    return canon::ParseHex(reply, n, at, digits, value);
}

bool CanonVccDriver::QueryStatus(unsigned* status) {
    return QueryValue(canon::QueryStatusFrame(), 9, 5, 3, status);
}

// MatchModel gets a bare pointer without a length, so the check for 11 bytes must come before it.
// A match of 0 counts as failure.
bool CanonVccDriver::QueryModel(int* found) {
    Lock io(IoLock());
    const Bytes& frame = canon::QueryModelFrame();
    if (!channel_.Write(frame.data(), frame.size())) return false;
    uint8_t reply[20];
    size_t n = 0;
    // The name is at offsets 5-9, before the terminator.
    if (!ReadReplyFrame(reply, sizeof(reply), &n) || n < 11) return false;
    *found = canon::MatchModel(reply + 5);
    return *found != 0;
}

bool CanonVccDriver::QuerySpeedLimit(int k, uint16_t* speed) {
    unsigned v = 0;
    if (!QueryValue(canon::QuerySpeedLimitFrame(k), 9, 5, 3, &v)) return false;
    *speed = static_cast<uint16_t>(v);
    return true;
}

// A reading of 0xFFFF is reported as position 0, so callers do not calculate with 65535.
bool CanonVccDriver::QueryZoom(uint16_t* zoom) {
    unsigned v = 0;
    if (!QueryValue(canon::QueryZoomFrame(), 10, 5, 4, &v)) return false;
    *zoom = v == 0xFFFF ? 0 : static_cast<uint16_t>(v);
    return true;
}

bool CanonVccDriver::QueryZoomMax(uint16_t* zoom) {
    unsigned v = 0;
    if (!QueryValue(canon::QueryZoomMaxFrame(), 10, 5, 4, &v)) return false;
    *zoom = static_cast<uint16_t>(v);
    return true;
}

bool CanonVccDriver::QueryPanTilt(int* pan, int* tilt) {
    Lock io(IoLock());
    // Drops leftovers of earlier exchanges, which could otherwise be read as the position.
    channel_.DiscardStale(canon::kTerminator);
    const Bytes& frame = canon::QueryPanTiltFrame();
    if (!channel_.Write(frame.data(), frame.size())) return false;
    uint8_t reply[20];
    size_t n = 0;
    if (!ReadReplyFrame(reply, sizeof(reply), &n) || n != 14) return false;
    unsigned p = 0, t = 0;
    // Both numbers are parsed before either output is written, so a malformed reply changes
    // neither. Pan takes bytes 5 to 8 and tilt bytes 9 to 12.
    if (!canon::ParseHex(reply, n, 5, 4, &p) || !canon::ParseHex(reply, n, 9, 4, &t)) return false;
    *pan = static_cast<int>(p);
    *tilt = static_cast<int>(t);
    return true;
}

bool CanonVccDriver::QueryBrightness(unsigned* value) {
    return QueryValue(canon::QueryBrightnessFrame(), 8, 5, 2, value);
}

bool CanonVccDriver::ControlBegin() {
    return Send(canon::ControlBeginFrame());
}
bool CanonVccDriver::ControlEnd() {
    return Send(canon::ControlEndFrame());
}
bool CanonVccDriver::SetPanSpeed(unsigned speed) {
    return Send(canon::SetPanSpeedFrame(speed));
}
bool CanonVccDriver::SetTiltSpeed(unsigned speed) {
    return Send(canon::SetTiltSpeedFrame(speed));
}
bool CanonVccDriver::SetZoom(unsigned zoom) {
    return Send(canon::SetZoomFrame(zoom));
}
bool CanonVccDriver::SetPanTilt(int pan, int tilt) {
    return Send(canon::SetPanTiltFrame(static_cast<uint32_t>(pan), static_cast<uint32_t>(tilt)));
}

// The zoom is clamped first; then a maximum of 0 is raised to 1, in the field too, so that
// RampLimit is not handed a zero maximum. With a range of 0 to 0, a zoom of 300 goes in as 0 with
// maximum 1.
void CanonVccDriver::ComputeRampLimits(uint16_t z) {
    uint16_t lo = zoomMin_.load(), hi = zoomMax_.load();
    if (z < lo) z = lo;
    if (z > hi) z = hi;
    if (hi == 0) zoomMax_ = hi = 1;
    panRampLimit_ = canon::RampLimit(panSpeedMin_, panSpeedMax_, hi, z);
    tiltRampLimit_ = canon::RampLimit(tiltSpeedMin_, tiltSpeedMax_, hi, z);
}

// --- Commands --------------------------------------------------------------------------------

void CanonVccDriver::RunUp() {
    // MoveStart gives the lock back before the ramp begins, so queries from the caller's thread
    // can run between the speed steps.
    MoveStart(true, canon::TiltUpFrame());
    SpeedRamp(DriverCommand::Up);
}
void CanonVccDriver::RunDown() {
    MoveStart(true, canon::TiltDownFrame());
    SpeedRamp(DriverCommand::Down);
}
void CanonVccDriver::RunLeft() {
    MoveStart(false, canon::PanLeftFrame());
    SpeedRamp(DriverCommand::Left);
}
void CanonVccDriver::RunRight() {
    MoveStart(false, canon::PanRightFrame());
    SpeedRamp(DriverCommand::Right);
}

// The output is 0 even when the query fails, so only the result tells "off" from "no answer".
bool CanonVccDriver::PowerStatus(uint8_t* on) {
    *on = 0;
    unsigned status = 0;
    if (!QueryStatus(&status)) return false;
    *on = (status & 0x20) ? 0 : 1;
    return true;
}

// A camera that is already on gets no frames beyond the status query. The lock covers the whole
// sequence, so no other exchange can take the 7 bytes skipped after the power frame.
bool CanonVccDriver::PowerOnCommand() {
    Lock io(IoLock());
    uint8_t on = 0;
    if (!PowerStatus(&on)) return false;
    if (on) return true;
    ControlBegin();
    WriteOnly(canon::PowerOnFrame());
    WaitAck();
    channel_.Skip(7);
    NoticeOff();
    return ControlEnd();
}

bool CanonVccDriver::PowerOffCommand() {
    Lock io(IoLock());
    uint8_t on = 0;
    if (!PowerStatus(&on)) return false;
    if (!on) return true;
    ControlBegin();
    // Notices go on ahead of the power-off frame, because 7 bytes are skipped after its
    // acknowledgement.
    NoticeOn();
    WriteOnly(canon::PowerOffFrame());
    WaitAck();
    channel_.Skip(7);
    return ControlEnd();
}

// The bit set means off, hence the power-on branch. The chosen command asks for the status again
// and does nothing if the camera has already got there.
bool CanonVccDriver::PowerToggleCommand() {
    unsigned status = 0;
    if (!QueryStatus(&status)) return false;
    return (status & 0x20) ? PowerOnCommand() : PowerOffCommand();
}

bool CanonVccDriver::MoveStart(bool tilt, const Bytes& driveFrame) {
    Lock io(IoLock());
    if (!ControlBegin()) return false;
    // The axis starts at its lowest speed, the value from which SpeedRamp counts up.
    if (!(tilt ? SetTiltSpeed(tiltSpeedMin_) : SetPanSpeed(panSpeedMin_))) return false;
    // AbsolutePositionCommand only records its zoom and sets this flag; the limits are worked out
    // here, when a move next needs them.
    if (rampLimitsStale_ == 1) {
        rampLimitsStale_ = 0;
        ComputeRampLimits(zoomPos_);
    }
    return Send(driveFrame);
}

void CanonVccDriver::SpeedRamp(DriverCommand move) {
    const bool tilt = move == DriverCommand::Up || move == DriverCommand::Down;
    uint16_t& speed = tilt ? tiltRampSpeed_ : panRampSpeed_;
    const uint16_t limit = tilt ? tiltRampLimit_ : panRampLimit_;
    speed = tilt ? tiltSpeedMin_ : panSpeedMin_;
    // Deadlines advance by a fixed 100 ms from the previous one, not from the present time, so
    // neither the exchanges nor a dropped repeat stretch the ramp.
    std::int64_t due = GetClock().NowMs() + kRampStepMs;
    while (speed <= limit) {
        if (WaitForCommand(due - GetClock().NowMs())) {
            if (IsStopping()) return;
            // A repeat of this very move (a held key) is dropped and the ramp goes on at its pace.
            // Anything else ends the ramp and is carried out next: the count the wait took is
            // given back, so that every post still carries out the mailbox once.
            if (Mailbox().command == move) continue;
            Repost(Mailbox().command);
            return;
        }
        // From a minimum of 100 with limit 200, the speeds sent are 140, 180 and 220; the loop
        // then ends because 220 is above 200.
        speed = static_cast<uint16_t>(speed + kRampIncrement);
        tilt ? SetTiltSpeed(speed) : SetPanSpeed(speed);
        due += kRampStepMs;
    }
}

// Releases the control that MoveStart took, even when the stop frame is not acknowledged.
bool CanonVccDriver::StopCommand() {
    Lock io(IoLock());
    WriteOnly(canon::PanTiltStopFrame());
    WaitAck();
    return ControlEnd();
}

bool CanonVccDriver::HomeCommand() {
    Lock io(IoLock());
    Debug("Canon Home Start");
    if (!ControlBegin()) return false;
    // Each step runs only if the one before succeeded, so the 6 bytes are awaited only after the
    // home frame was acknowledged. Any failure still releases control.
    if (!NoticeOn() || !Send(canon::HomeFrame()) || !channel_.Skip(6) || !NoticeOff()) {
        ControlEnd();
        return false;
    }
    if (!ControlEnd()) return false;
    Debug("Canon Home End");
    return true;
}

bool CanonVccDriver::ZoomDriveCommand(const Bytes& frame) {
    Lock io(IoLock());
    if (!ControlBegin()) return false;
    bool ack = Send(frame);
    // The lock stays held during the pause, so no other exchange follows the zoom frame for 300
    // ms. Control remains taken until ZoomStopCommand.
    if (model_ == canon::kModelVcc4) PauseMs(kZoomStartWaitMs);
    return ack;
}

bool CanonVccDriver::ZoomStopCommand() {
    Lock io(IoLock());
    Send(canon::ZoomStopFrame());
    uint16_t z = 0;
    // Ramp limits depend on the zoom, so they are recomputed for the position where the zoom
    // stopped; without a reading the old limits stay.
    if (QueryZoom(&z)) ComputeRampLimits(z);
    return ControlEnd();
}

bool CanonVccDriver::BrightnessCommand(bool up) {
    unsigned v = 0;
    bool begun = ControlBegin();
    if (begun) {
        Lock io(IoLock());
        channel_.DiscardStale(canon::kTerminator);
    }
    if (!begun || !QueryBrightness(&v)) {
        ControlEnd();
        return false;
    }
    const int value = static_cast<int>(v);
    // Steps of 16 that would reach 255 or come down to 16 are not sent: 238 goes up to 254 but 239
    // stays, and 33 goes down to 17 but 32 stays. A skipped step still counts as success if
    // control is released.
    if (up && value + 16 < 255) {
        SetBrightness(static_cast<unsigned>(value + 16));
        PauseMs(kBrightnessWaitMs);
    } else if (!up && value - 16 > 16) {
        SetBrightness(static_cast<unsigned>(value - 16));
        PauseMs(kBrightnessWaitMs);
    }
    return ControlEnd();
}

bool CanonVccDriver::AbsolutePositionCommand(int p, int t, uint16_t z) {
    if (!ControlBegin()) return false;
    bool ok = SetPanSpeed(panSpeedMax_) && SetTiltSpeed(tiltSpeedMax_);
    if (ok) {
        // Notices must be on before the position is set: the 14 skipped bytes hold the zoom back
        // until the pan and tilt notice has come, and the 10 bytes do the same for the zoom.
        NoticeOn();
        ok = SetPanTilt(p, t) && SkipNotice(14) && SetZoom(z) && SkipNotice(10);
    }
    if (!ok) {
        NoticeOff();
        ControlEnd();
        return false;
    }
    NoticeOff();
    SetPanSpeed(panSpeedMin_);
    SetTiltSpeed(tiltSpeedMin_);
    // Leaves the limits for the next MoveStart to recompute from the zoom stored below.
    rampLimitsStale_ = 1;
    zoomPos_ = z;
    return ControlEnd();
}

bool CanonVccDriver::RelativeMoveCommand(int dx, int dy) {
    Debug("Canon MoveStep Start");
    if (!ControlBegin()) return false;
    uint16_t z = 0;
    int pan = 0, tilt = 0;
    // The zoom is read first because the conversion from picture offset to pan and tilt steps
    // takes it, along with the model. The position is the base to which the steps are added.
    if (!QueryZoom(&z) || !QueryPanTilt(&pan, &tilt)) {
        ControlEnd();
        return false;
    }
    // Extreme offsets wrap as 32-bit sums; the position limits of SetPanTilt apply after.
    pan = static_cast<int>(static_cast<std::int64_t>(pan) + canon::PanStepFromPixels(model_, dx, z));
    tilt = static_cast<int>(static_cast<std::int64_t>(tilt) + canon::TiltStepFromPixels(model_, dy, z));
    if (SetPanSpeed(panSpeedMax_) && SetTiltSpeed(tiltSpeedMax_)) {
        NoticeOn();
        if (SetPanTilt(pan, tilt) && SkipNotice(14)) {
            NoticeOff();
            SetPanSpeed(panSpeedMin_);
            SetTiltSpeed(tiltSpeedMin_);
        }
    }
    // Stands outside both conditions so that notices are also switched off when a speed or
    // position step failed.
    NoticeOff();
    if (!ControlEnd()) return false;
    Debug("Canon MoveStep End");
    return true;
}

bool CanonVccDriver::ZoomStepCommand(uint16_t s) {
    if (!ControlBegin()) return false;
    uint16_t z = 0;
    if (!QueryZoom(&z)) return false;
    uint16_t n = static_cast<uint16_t>(z + s);
    // The sum wraps at 16 bits, so a target below zero shows up as negative: position 100 with a
    // step of minus 250 gives -150 and no zoom is sent. A target above the maximum is cut to it.
    if (static_cast<int16_t>(n) >= 0) {
        if (n > zoomMax_.load()) n = zoomMax_.load();
        SetZoom(n);
    }
    return ControlEnd();
}

}  // namespace ptz
