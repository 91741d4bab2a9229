// CanonVccDriver: drives a Canon VC-C4, VC-C50i or VC-C50iR over the overlapped serial profile
// with terminator 0xEF. Moves, zoom, power, home, brightness, absolute and relative positions
// are posted to the worker; GetPowerStatus and GetPos run on the caller's thread. Continuous
// moves ramp their speed up every 100 milliseconds until the next command, which is carried out
// after the ramp (a repeat of the move being ramped is dropped).
//
// Thread-safety: as WorkerThreadDriver. Every exchange holds the I/O lock; the caller's queries
// and the worker's exchanges are serialised exchange by exchange.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ptzlink/drivers/CanonVccProtocol.h"
#include "ptzlink/drivers/WorkerThreadDriver.h"
#include "ptzlink/serial/OverlappedProfile.h"

namespace ptz {

class CanonVccDriver final : public WorkerThreadDriver {
  public:
    CanonVccDriver();
    ~CanonVccDriver() override;

    // Asks the camera on the caller's thread; false before the driver is ready or on no answer.
    bool GetPowerStatus(uint8_t* on) override;
    bool ReportsPower() override { return true; }
    // zoom: percent of the zoom range, added to the camera's zoom position.
    bool StepZoom(int zoom) override;
    // Asks the camera on the caller's thread; false before the driver is ready or on a failed step
    // (outputs already read stay written).
    bool GetPos(int* pan, int* tilt, uint16_t* zoom) override;

  protected:
    int OpenChannel(int cameraNumber) override;
    int FirstExchange() override;
    int Initialise() override;
    int ReadyAbility() override { return 15; }
    void RunPowerOn() override { PowerOnCommand(); }
    void RunPowerOff() override { PowerOffCommand(); }
    void RunPowerToggle() override { PowerToggleCommand(); }
    void RunUp() override;
    void RunDown() override;
    void RunLeft() override;
    void RunRight() override;
    void RunStop() override { StopCommand(); }
    void RunHome() override { HomeCommand(); }
    void RunZoomIn() override { ZoomDriveCommand(canon::ZoomTeleFrame()); }
    void RunZoomOut() override { ZoomDriveCommand(canon::ZoomWideFrame()); }
    void RunZoomStop() override { ZoomStopCommand(); }
    void RunBrightUp() override { BrightnessCommand(true); }
    void RunBrightDown() override { BrightnessCommand(false); }
    void RunSetPos(int pan, int tilt, uint16_t zoom) override { AbsolutePositionCommand(pan, tilt, zoom); }
    void RunStepMove(int dx, int dy) override { RelativeMoveCommand(dx, dy); }
    // zoom: the zoom position StepZoom computed.
    void RunStepZoom(uint16_t zoom) override { ZoomStepCommand(zoom); }

  private:
    using Bytes = std::vector<uint8_t>;

    // Exchanges (each holds the I/O lock).
    bool ReadReplyFrame(uint8_t* buffer, size_t max, size_t* length);
    bool WaitAck();
    // Waits for a notice of `bytes` bytes and skips it.
    bool SkipNotice(int bytes);
    bool Send(const Bytes& frame);       // write, then WaitAck
    bool WriteOnly(const Bytes& frame);  // write without reading
    bool QueryValue(const Bytes& frame, size_t replyLength, size_t at, int digits, unsigned* value);
    bool QueryStatus(unsigned* status);
    bool QueryModel(int* model);
    bool QuerySpeedLimit(int k, uint16_t* speed);
    bool QueryZoom(uint16_t* zoom);
    bool QueryZoomMax(uint16_t* zoom);
    bool QueryPanTilt(int* pan, int* tilt);
    bool QueryBrightness(unsigned* value);
    bool ControlBegin();
    bool ControlEnd();
    bool NoticeOff() { return Send(canon::NoticeOffFrame()); }
    bool NoticeOn() { return Send(canon::NoticeOnFrame()); }
    bool SetBrightnessMode() { return Send(canon::SetBrightnessModeFrame()); }
    bool SetBrightness(unsigned value) { return Send(canon::SetBrightnessFrame(value)); }
    bool ZoomSetting(unsigned value) { return Send(canon::ZoomSettingFrame(value)); }
    bool SetPanSpeed(unsigned speed);
    bool SetTiltSpeed(unsigned speed);
    bool SetPanTilt(int pan, int tilt);
    bool SetZoom(unsigned zoom);

    // Commands.
    bool PowerStatus(uint8_t* on);
    bool PowerOnCommand();
    bool PowerOffCommand();
    bool PowerToggleCommand();
    bool MoveStart(bool tilt, const Bytes& driveFrame);
    // Raises the speed of `move`'s axis every 100 ms up to the ramp limit. A post of `move` again
    // is dropped; any other post ends the ramp and is carried out right after it.
    void SpeedRamp(DriverCommand move);
    bool StopCommand();
    bool HomeCommand();
    bool ZoomDriveCommand(const Bytes& frame);
    bool ZoomStopCommand();
    bool BrightnessCommand(bool up);
    bool AbsolutePositionCommand(int p, int t, uint16_t z);
    bool RelativeMoveCommand(int dx, int dy);
    bool ZoomStepCommand(uint16_t s);
    void ComputeRampLimits(uint16_t z);

    OverlappedProfile channel_ PTZ_GUARDED_BY(IoLock());

    // Camera data, written by the worker during initialisation (before ready) and by its commands.
    int model_ = 0;
    uint16_t zoomPos_ = 0;
    std::atomic<uint16_t> zoomMin_{0};
    std::atomic<uint16_t> zoomMax_{0};
    uint16_t panSpeedMax_ = 0, panSpeedMin_ = 0;
    uint16_t tiltSpeedMax_ = 0, tiltSpeedMin_ = 0;
    uint16_t panRampLimit_ = 0, tiltRampLimit_ = 0;
    uint16_t panRampSpeed_ = 0, tiltRampSpeed_ = 0;
    int rampLimitsStale_ = 0;
};

}  // namespace ptz
