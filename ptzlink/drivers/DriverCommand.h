// DriverCommand: the mailbox command codes shared by every worker-thread driver. Codes 3 and 17 are
// not used; a driver carries out the codes it supports and ignores the others.
#pragma once

namespace ptz {

enum class DriverCommand : int {
    None = 0,
    PowerOn = 1,
    PowerOff = 2,
    PowerToggle = 4,
    Up = 5,
    Down = 6,
    Left = 7,
    Right = 8,
    Stop = 9,
    Home = 10,
    ZoomIn = 11,
    ZoomOut = 12,
    ZoomStop = 13,
    BrightUp = 14,
    BrightDown = 15,
    SetPos = 16,      // pan (int), tilt (int), zoom (uint16)
    SpeedUp = 18,     // speed (int)
    SpeedDown = 19,   // speed (int)
    SpeedLeft = 20,   // speed (int)
    SpeedRight = 21,  // speed (int)
    StepMove = 22,    // dx (int), dy (int)
    StepZoom = 23,    // zoom value prepared by the driver (uint16)
};

}  // namespace ptz
