// CanonVccDriver: drives a Canon VC-C4, VC-C50i or VC-C50iR over the overlapped serial profile
// with terminator 0xEF. Moves, zoom, power, home, brightness, absolute and relative positions
// are posted to the worker; GetPowerStatus and GetPos run on the caller's thread. Continuous
// moves ramp their speed up every 100 milliseconds until the next command.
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

    bool PowerOn() override { return Post(DriverCommand::PowerOn); }
    bool PowerOff() override { return Post(DriverCommand::PowerOff); }
    bool PowerToggle() override { return Post(DriverCommand::PowerToggle); }
    // Asks the camera on the caller's thread; false before the driver is ready or on no answer.
    bool GetPowerStatus(uint8_t* on) override;
    bool Up() override { return Post(DriverCommand::Up); }
    bool Down() override { return Post(DriverCommand::Down); }
    bool Left() override { return Post(DriverCommand::Left); }
    bool Right() override { return Post(DriverCommand::Right); }
    bool StepMove(int dx, int dy) override;
    // zoom: percent of the zoom range, added to the camera's zoom position.
    bool StepZoom(int zoom) override;
    bool Stop() override { return Post(DriverCommand::Stop); }
    bool ZoomIn() override { return Post(DriverCommand::ZoomIn); }
    bool ZoomOut() override { return Post(DriverCommand::ZoomOut); }
    bool ZoomStop() override { return Post(DriverCommand::ZoomStop); }
    bool Home() override { return Post(DriverCommand::Home); }
    bool BrightUp() override { return Post(DriverCommand::BrightUp); }
    bool BrightDown() override { return Post(DriverCommand::BrightDown); }
    // Asks the camera on the caller's thread; false before the driver is ready or on a failed step
    // (outputs already read stay written).
    bool GetPos(int* pan, int* tilt, uint16_t* zoom) override;
    bool SetPos(int pan, int tilt, uint16_t zoom) override;

  protected:
    int OpenChannel(int cameraNumber) override;
    void CloseChannel() override { channel.ClosePort(); }
    bool IsChannelOpen() override { return channel.IsOpen(); }
    bool IsChannelGone() override { return channel.PortGone(); }
    int FirstExchange() override;
    int Initialise() override;
    int ReadyAbility() override { return 15; }
    void Execute(const DriverMailbox& mailbox) override;

  private:
    using Bytes = std::vector<uint8_t>;

    // Exchanges (each holds the I/O lock).
    bool ReadReplyFrame(uint8_t* buffer, size_t max, size_t* length);
    bool WaitAck();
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
    void SpeedRamp(bool tilt);
    bool StopCommand();
    bool HomeCommand();
    bool ZoomDriveCommand(const Bytes& frame);
    bool ZoomStopCommand();
    bool BrightnessCommand(bool up);
    bool AbsolutePositionCommand(int p, int t, uint16_t z);
    bool RelativeMoveCommand(int dx, int dy);
    bool ZoomStepCommand(uint16_t s);
    void ComputeRampLimits(uint16_t z);

    OverlappedProfile channel;

    // Parameters of posted commands (written by the poster, read by the worker).
    std::atomic<int> posPan{0};
    std::atomic<int> posTilt{0};
    std::atomic<uint16_t> posZoom{0};  // SetPos zoom, or the zoom step of StepZoom
    std::atomic<int> stepDx{0};
    std::atomic<int> stepDy{0};

    // Camera data, written by the worker during initialisation (before ready) and by its commands.
    int model = 0;
    uint16_t zoomPos = 0;
    std::atomic<uint16_t> zoomMin{0};
    std::atomic<uint16_t> zoomMax{0};
    uint16_t panSpeedMax = 0, panSpeedMin = 0;
    uint16_t tiltSpeedMax = 0, tiltSpeedMin = 0;
    uint16_t panRampLimit = 0, tiltRampLimit = 0;
    uint16_t panRampSpeed = 0, tiltRampSpeed = 0;
    int rampLimitsStale = 0;
};

}  // namespace ptz
