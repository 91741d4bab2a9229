// CameraDriver: the abstract interface of every camera driver. The registry creates one driver per
// configured camera slot and reaches it only through these virtual operations; the exported Camera*
// functions forward to them. The declaration order below is the order of the operations and must not
// change. Every operation has a default (false, or the state NotOpened, or ability 0) that a driver
// keeps for what it does not support.
// "bool" results are one-byte truth values; true from a posting operation means the command was
// accepted, not that it was carried out.
// Thread-safety: each driver states its own; the registry calls Open before any other operation and
// destroys the driver only through the virtual destructor.
#pragma once

#include <cstdint>

namespace ptz {

class CameraDriver {
  public:
    // Opens the camera of 1-based slot `cameraNumber` (serial drivers use the port of that number).
    // Returns a driver state (DriverState.h). Called once.
    virtual int Open(int cameraNumber);
    // The driver state now.
    virtual int GetState();
    virtual ~CameraDriver();

    virtual bool PowerOn();
    virtual bool PowerOff();
    virtual bool PowerToggle();
    // On true, *on holds 1 (camera on) or 0 (off).
    virtual bool GetPowerStatus(std::uint8_t* on);
    virtual bool SpeedUp(int speed);
    virtual bool Up();
    virtual bool SpeedDown(int speed);
    virtual bool Down();
    virtual bool SpeedLeft(int speed);
    virtual bool Left();
    virtual bool SpeedRight(int speed);
    virtual bool Right();
    // Relative move by a picture offset.
    virtual bool StepMove(int dx, int dy);
    virtual bool StepZoom(int zoom);
    virtual bool Stop();
    virtual bool ZoomIn();
    virtual bool ZoomOut();
    virtual bool ZoomStop();
    virtual bool Home();
    virtual bool BrightUp();
    virtual bool BrightDown();
    // On true, the three values hold the camera's position; the pointers come from the application.
    virtual bool GetPos(int* pan, int* tilt, std::uint16_t* zoom);
    virtual bool SetPos(int pan, int tilt, std::uint16_t zoom);
    virtual bool Reserved1();
    virtual bool Reserved2();
    virtual bool Reserved3();
    virtual bool Reserved4();
    virtual bool StartTrace();
    virtual bool StopTrace();
    // 0 until the driver is ready; then the family's ability value.
    virtual int GetAbility();

    // Not one of the camera operations above: true when the driver's connection to its camera has
    // gone for good (the serial device hung up or was removed), so that only a new driver can reach
    // the camera again. Never blocks; any thread. Default false.
    virtual bool ConnectionLost();
    // Not a camera operation: Open for a slot whose previous driver lost its camera (the refresh
    // calls it instead of Open until a driver of the slot is present again). A family that could
    // reach another camera there than the one that was lost opens only that one, and fails as Open
    // does while it is not back. Default: Open.
    virtual int OpenAgain(int cameraNumber);
    // Not one of the camera operations either: true when GetPowerStatus asks the camera for its
    // power; false (the default) for a family whose protocol cannot tell, for which the registry's
    // status says ready once the driver is (GetState 2).
    virtual bool ReportsPower();

  protected:
    CameraDriver() = default;
    CameraDriver(const CameraDriver&) = delete;
    CameraDriver& operator=(const CameraDriver&) = delete;
};

}  // namespace ptz
