// The 36 exported functions: thin entries into the process's registry.
#include <cstdint>

#include "Ptzlink.h"
#include "ptzlink/api/CameraSlotTable.h"

namespace ptz {

// The static is built on the first call, and the language makes that step thread-safe, so the
// load-time initializer below and later calls from any thread reach the same table.
CameraSlotTable& SlotTable() {
    static CameraSlotTable table;
    return table;
}

namespace {

// Constructs the registry (its locks and its configuration accessor) when the library is loaded.
[[maybe_unused]] const bool g_registryAtLoad = (SlotTable(), true);

// The table answers with plain ints that must already be _CAMERA_RETURN values; the cast checks
// nothing.
_CAMERA_RETURN Result(int value) {
    return static_cast<_CAMERA_RETURN>(value);
}

// The table supplies the driver that `op` receives, so an entry point names a driver method and
// its arguments but never picks a slot itself.
template <class Op>
_CAMERA_RETURN Forward(Op op) {
    return Result(SlotTable().Forward(op));
}

}  // namespace
}  // namespace ptz

using ptz::CameraDriver;
using ptz::Forward;
using ptz::Result;
using ptz::SlotTable;

extern "C" {

_CAMERA_RETURN PTZLINK_CALL CameraInit(int option) {
    return Result(SlotTable().Init(option));
}
_CAMERA_RETURN PTZLINK_CALL CameraUninit(void) {
    return Result(SlotTable().Uninit());
}
_CAMERA_RETURN PTZLINK_CALL CameraRefresh(void) {
    return Result(SlotTable().Refresh());
}
_CAMERA_RETURN PTZLINK_CALL CameraDetect(void) {
    return Result(SlotTable().Detect());
}
_CAMERA_RETURN PTZLINK_CALL CameraSelCam(int ordinal) {
    return Result(SlotTable().SelCam(ordinal));
}
_CAMERA_RETURN PTZLINK_CALL CameraStatus(void) {
    return Result(SlotTable().Status());
}
_CAMERA_RETURN PTZLINK_CALL CameraGetStatus(int ordinal) {
    return Result(SlotTable().GetStatus(ordinal));
}
// Drivers report power through a std::uint8_t pointer while callers pass an int pointer, so this
// goes to the table's own method instead of handing `on` straight to a driver.
_CAMERA_RETURN PTZLINK_CALL CameraGetPowerStatus(int* on) {
    return Result(SlotTable().GetPowerStatus(on));
}
// The ability is a plain number and not a _CAMERA_RETURN, so it bypasses Result.
int PTZLINK_CALL CameraGetAbility(void) {
    return SlotTable().GetAbility();
}

_CAMERA_RETURN PTZLINK_CALL CameraPowerOn(void) {
    return Forward([](CameraDriver& d) { return d.PowerOn(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraPowerOff(void) {
    return Forward([](CameraDriver& d) { return d.PowerOff(); });
}
// An op passed to Forward works on one CameraDriver, so the two "All" calls have methods of their
// own in the table.
_CAMERA_RETURN PTZLINK_CALL CameraAllPowerOn(void) {
    return Result(SlotTable().AllPowerOn());
}
_CAMERA_RETURN PTZLINK_CALL CameraAllPowerOff(void) {
    return Result(SlotTable().AllPowerOff());
}
// Uses the table's PowerToggle and not Forward, although CameraDriver has a method of the same
// name; switching to Forward would bypass the table's handling.
_CAMERA_RETURN PTZLINK_CALL CameraPowerToggle(void) {
    return Result(SlotTable().PowerToggle());
}

_CAMERA_RETURN PTZLINK_CALL CameraUp(void) {
    return Forward([](CameraDriver& d) { return d.Up(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraDown(void) {
    return Forward([](CameraDriver& d) { return d.Down(); });
}
// The speed is passed on as given; no range is checked at this level, and the same holds for the
// other speed entries.
_CAMERA_RETURN PTZLINK_CALL CameraSpeedDown(int speed) {
    return Forward([speed](CameraDriver& d) { return d.SpeedDown(speed); });
}
_CAMERA_RETURN PTZLINK_CALL CameraLeft(void) {
    return Forward([](CameraDriver& d) { return d.Left(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraSpeedLeft(int speed) {
    return Forward([speed](CameraDriver& d) { return d.SpeedLeft(speed); });
}
_CAMERA_RETURN PTZLINK_CALL CameraRight(void) {
    return Forward([](CameraDriver& d) { return d.Right(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraSpeedRight(int speed) {
    return Forward([speed](CameraDriver& d) { return d.SpeedRight(speed); });
}
// Besides outside callers, the built-in face tracking steps the camera through this function, so a
// change here also affects tracking.
_CAMERA_RETURN PTZLINK_CALL CameraStepMove(int dx, int dy) {
    return Forward([dx, dy](CameraDriver& d) { return d.StepMove(dx, dy); });
}
_CAMERA_RETURN PTZLINK_CALL CameraStepZoom(int zoom) {
    return Forward([zoom](CameraDriver& d) { return d.StepZoom(zoom); });
}
_CAMERA_RETURN PTZLINK_CALL CameraStop(void) {
    return Forward([](CameraDriver& d) { return d.Stop(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraZoomIn(void) {
    return Forward([](CameraDriver& d) { return d.ZoomIn(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraZoomOut(void) {
    return Forward([](CameraDriver& d) { return d.ZoomOut(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraZoomStop(void) {
    return Forward([](CameraDriver& d) { return d.ZoomStop(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraHome(void) {
    return Forward([](CameraDriver& d) { return d.Home(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraBrightUp(void) {
    return Forward([](CameraDriver& d) { return d.BrightUp(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraBrightDown(void) {
    return Forward([](CameraDriver& d) { return d.BrightDown(); });
}
// The lambda copies the three pointers, not the values behind them, so the driver writes directly
// into the caller's variables.
_CAMERA_RETURN PTZLINK_CALL CameraGetPos(int* pan, int* tilt, unsigned short* zoom) {
    return Forward([=](CameraDriver& d) { return d.GetPos(pan, tilt, zoom); });
}
// The driver takes a 16-bit zoom, so the cast keeps the low 16 bits: 65541 arrives as 5 and -1 as
// 65535.
_CAMERA_RETURN PTZLINK_CALL CameraSetPos(int pan, int tilt, int zoom) {
    return Forward([=](CameraDriver& d) { return d.SetPos(pan, tilt, static_cast<std::uint16_t>(zoom)); });
}
_CAMERA_RETURN PTZLINK_CALL CameraStartTrace(void) {
    return Forward([](CameraDriver& d) { return d.StartTrace(); });
}
_CAMERA_RETURN PTZLINK_CALL CameraStopTrace(void) {
    return Forward([](CameraDriver& d) { return d.StopTrace(); });
}
// While a frame is processed, the built-in tracking may call CameraStepMove on the same thread and
// so enter the table again. A non-recursive lock held across the frame and also taken by Forward
// would deadlock.
_CAMERA_RETURN PTZLINK_CALL CameraImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom) {
    return Result(SlotTable().ImageIn(image, x, y, right, bottom));
}

}  // extern "C"

// Stands outside the extern "C" block because two functions of the same name cannot both have C
// linkage; this overload therefore has C++ linkage, unlike CameraUp(void).
_CAMERA_RETURN PTZLINK_CALL CameraUp(int speed) {
    return Forward([speed](CameraDriver& d) { return d.SpeedUp(speed); });
}
