/*
 * Fits the shared capture state to the camera driver interface: operations are passed to the
 * capture functions, and a driver object keeps only its own state, ability and lost flag. Open
 * chooses and probes a device, while OpenAgain looks for the remembered one if there is one. Both
 * end in Opened, which stores the status and identity that later calls read.
 */
#include "ptzlink/capture/CaptureCameraDriver.h"

#include <string>

#include "ptzlink/capture/CaptureCameraControl.h"
#include "ptzlink/capture/CapturePropertySets.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/CaptureDevices.h"
#include "ptzlink/platform/UserProfile.h"

namespace ptz {
namespace {

constexpr std::size_t kDisplayNameChars = 1024;

bool Identified(const CaptureProbe& probe) {
    return probe.identification == kCaptureIdentA || probe.identification == kCaptureIdentB;
}

}  // namespace

CaptureCameraDriver::~CaptureCameraDriver() {
    // A camera must not keep moving after its driver is gone.
    capture::StopMoves();
    // The timers belong to the process, so this also ends repeats started through another driver
    // object.
    capture::StopZooms();
}

int CaptureCameraDriver::Open(int cameraNumber) {
    return OpenOn(cameraNumber, nullptr);
}

int CaptureCameraDriver::OpenAgain(int cameraNumber) {
    const std::string device = capture::OpenedDevice();
    // An empty identity means none is known, and null makes OpenOn choose a device as Open does.
    return OpenOn(cameraNumber, device.empty() ? nullptr : &device);
}

int CaptureCameraDriver::OpenOn(int cameraNumber, const std::string* device) {
    if (cameraNumber != kCaptureCameraNumber) return DriverState::Unsupported;
    CaptureDevices& devices = GetCaptureDevices();
    if (device != nullptr) {
        // Only the camera that was lost, wherever it is listed now; no other takes its place.
        if (!devices.Enumerate()) return DriverState::NotOpened;
        // Looked up by identity because the same camera may return at another place in the list or
        // under another display name.
        const int entry = devices.FindIdentity(*device);
        if (entry < 0) return DriverState::NotOpened;
        devices.Select(entry);
        CaptureProbe probe;
        capture::Probe(&probe);
        return Opened(probe);
    }

    std::string displayName = UserProfileString("vidsec", "VideoDevice2", "", kDisplayNameChars);
    if (!devices.Enumerate()) return DriverState::NotOpened;

    int configured = devices.Find(displayName);
    if (configured >= 0)
        devices.Select(configured);
    else if (devices.Count() != 0)
        devices.Select(0);

    CaptureProbe probe;
    capture::Probe(&probe);
    // With an unidentified device at 0 and a second one listed, entry 1 is selected and probed.
    // When no device identifies itself, the last one probed stays selected and the open still
    // succeeds.
    for (int next = 1; !Identified(probe) && next < devices.Count() && devices.IsListed(next); ++next) {
        devices.Select(next);
        capture::Probe(&probe);
    }
    return Opened(probe);
}

int CaptureCameraDriver::Opened(const CaptureProbe& probe) {
    if (probe.trace != 0) capture::WriteTrace(0);
    capture::SetStatusValue(probe.status);
    // Must run while the opened device is still selected; OpenAgain later searches for this
    // identity.
    capture::RememberOpenedDevice();
    ability_ = kCaptureAbility;
    state_ = probe.status != 0 ? DriverState::Ready : DriverState::Answered;
    return state_;
}

bool CaptureCameraDriver::ConnectionLost() {
    if (!DriverState::IsPresent(state_)) return false;
    // Once lost, the shared state is not asked again, because its selection may by then belong to
    // a newer driver.
    if (gone_ || capture::DeviceGone()) gone_ = true;
    return gone_;
}

bool CaptureCameraDriver::GetPowerStatus(std::uint8_t* on) {
    // Answers from the status kept at the last open, without asking the device.
    if (capture::StatusValue() == 0) return false;
    if (on) *on = 1;
    return true;
}

bool CaptureCameraDriver::Up() {
    return capture::StartRepeating(CaptureMove::kUp);
}
bool CaptureCameraDriver::Down() {
    return capture::StartRepeating(CaptureMove::kDown);
}
bool CaptureCameraDriver::Left() {
    return capture::StartRepeating(CaptureMove::kLeft);
}
bool CaptureCameraDriver::Right() {
    return capture::StartRepeating(CaptureMove::kRight);
}
bool CaptureCameraDriver::ZoomIn() {
    return capture::StartRepeating(CaptureMove::kZoomIn);
}
bool CaptureCameraDriver::ZoomOut() {
    return capture::StartRepeating(CaptureMove::kZoomOut);
}

bool CaptureCameraDriver::Stop() {
    capture::StopMoves();
    return true;
}

bool CaptureCameraDriver::ZoomStop() {
    capture::StopZooms();
    return true;
}

bool CaptureCameraDriver::Home() {
    return capture::Home() == 0;
}
bool CaptureCameraDriver::BrightUp() {
    return capture::Brightness(true);
}
bool CaptureCameraDriver::BrightDown() {
    return capture::Brightness(false);
}
bool CaptureCameraDriver::StartTrace() {
    return capture::WriteTrace(1) == kPropertyOk;
}
bool CaptureCameraDriver::StopTrace() {
    return capture::WriteTrace(0) == kPropertyOk;
}

}  // namespace ptz
