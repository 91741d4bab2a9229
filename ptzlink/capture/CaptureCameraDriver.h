// CaptureCameraDriver: the camera that is reached through the video capture framework instead of a
// serial port (type code 9, slot 30 only). It steers the camera by kernel-streaming properties of
// the device's capture filter (CaptureDevices.h), never streams video, and is the only driver with
// the camera's own trace function. Moves and zooms repeat every 250 milliseconds on window-less
// timers until stopped or a limit is reached. The device state is shared by the whole process
// (CaptureCameraControl.h) and outlives the driver object.
// Thread-safety: operations may be called from any thread; they are serialised by the shared
// capture state's lock.
#pragma once

#include <atomic>
#include <string>

#include "ptzlink/capture/CaptureCameraControl.h"
#include "ptzlink/drivers/CameraDriver.h"

namespace ptz {

inline constexpr int kCaptureCameraNumber = 30;
inline constexpr int kCaptureAbility = 15;

class CaptureCameraDriver final : public CameraDriver {
  public:
    CaptureCameraDriver() = default;
    // Stops the repeat timers that run; the device state stays for a later Open.
    ~CaptureCameraDriver() override;

    // -6 for any camera number but 30; -1 when the system has no video input device; otherwise
    // selects a device (the one named by "VideoDevice2" of the user's profile section "vidsec" if
    // it is listed, else the first), probes the devices in list order until one identifies itself,
    // switches the camera's trace off and returns 2 when the camera reports a status, else 1.
    int Open(int cameraNumber) override;
    // After its device was lost: as Open, but only on the device the capture camera was last
    // opened on, wherever the list has it now (-1 while it is not listed); no other device takes
    // its place. Open when that device is not known.
    int OpenAgain(int cameraNumber) override;
    int GetState() override { return state_; }

    bool PowerOn() override { return true; }
    bool PowerOff() override { return true; }
    bool PowerToggle() override { return true; }
    // True when the status kept by Open is not 0; then *on (when not null) is 1.
    bool GetPowerStatus(std::uint8_t* on) override;
    bool ReportsPower() override { return true; }

    // One step now; on success the move repeats every 250 milliseconds until Stop (or ZoomStop).
    bool Up() override;
    bool Down() override;
    bool Left() override;
    bool Right() override;
    bool ZoomIn() override;
    bool ZoomOut() override;
    // Kill the pan/tilt, or the zoom, repeat timers. Always true.
    bool Stop() override;
    bool ZoomStop() override;

    bool Home() override;
    // Brightness by 4 within 0..100; true when the read and the write succeeded.
    bool BrightUp() override;
    bool BrightDown() override;
    // Switch the camera's own tracking function on or off; true when the write succeeded.
    bool StartTrace() override;
    bool StopTrace() override;
    int GetAbility() override { return ability_; }
    // True once the device that Open selected has gone from the system (its repeats are stopped
    // and its filter released); the registry then replaces the driver, and a new Open finds the
    // device when it is back.
    bool ConnectionLost() override;

  private:
    // Open on the device whose identity is `device`, or (null) on the device Open chooses.
    int OpenOn(int cameraNumber, const std::string* device);
    // The end of a successful open: trace off, status kept, the device remembered.
    int Opened(const CaptureProbe& probe);

    int state_ = -1;
    int ability_ = 0;
    std::atomic<bool> gone_{false};  // its device went away: the driver stays lost
};

}  // namespace ptz
