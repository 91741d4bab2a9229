// The 36 exports of the library, in ordinal order (ordinal = index + 1). On Linux the C++
// overload CameraUp(int) is exported as kLinuxCameraUpInt instead of its Windows name.
#pragma once

namespace ptz::testing {

inline constexpr const char* kExportNames[] = {
    "?CameraUp@@YA?AW4_CAMERA_RETURN@@H@Z",
    "CameraAllPowerOff",
    "CameraAllPowerOn",
    "CameraBrightDown",
    "CameraBrightUp",
    "CameraDetect",
    "CameraDown",
    "CameraGetAbility",
    "CameraGetPos",
    "CameraGetPowerStatus",
    "CameraGetStatus",
    "CameraHome",
    "CameraImageIn",
    "CameraInit",
    "CameraLeft",
    "CameraPowerOff",
    "CameraPowerOn",
    "CameraPowerToggle",
    "CameraRefresh",
    "CameraRight",
    "CameraSelCam",
    "CameraSetPos",
    "CameraSpeedDown",
    "CameraSpeedLeft",
    "CameraSpeedRight",
    "CameraStartTrace",
    "CameraStatus",
    "CameraStepMove",
    "CameraStepZoom",
    "CameraStop",
    "CameraStopTrace",
    "CameraUninit",
    "CameraUp",
    "CameraZoomIn",
    "CameraZoomOut",
    "CameraZoomStop",
};

inline constexpr const char* kWindowsCameraUpInt = "?CameraUp@@YA?AW4_CAMERA_RETURN@@H@Z";
inline constexpr const char* kLinuxCameraUpInt = "_Z8CameraUpi";

}  // namespace ptz::testing
