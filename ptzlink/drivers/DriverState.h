// Driver states: the signed result of CameraDriver::Open and GetState.
#pragma once

namespace ptz::DriverState {

inline constexpr int NotOpened = -1;    // initial value after construction
inline constexpr int AlreadyOpen = -2;  // Open called while the driver's port is already open
inline constexpr int SetupFailed = -3;  // a system object or the port's line settings cannot be set up
inline constexpr int PortFailed = -4;   // the serial port cannot be opened
inline constexpr int NoAnswer = -5;     // the camera did not answer, or its initialisation failed
inline constexpr int Unsupported = -6;  // the camera answered but is not a supported model
inline constexpr int Answered = 1;      // port open and camera answered; initialisation goes on
inline constexpr int Ready = 2;         // initialised and ready for commands

// True for the states that make the registry count a driver as present.
inline constexpr bool IsPresent(int state) {
    return state == Answered || state == Ready;
}
// True for the failure states after which the registry discards a driver.
inline constexpr bool IsFailure(int state) {
    return state <= NotOpened && state >= Unsupported;
}

}  // namespace ptz::DriverState
