/*
 * Supplies the behaviour a driver inherits for operations it does not override. Nothing here
 * touches a device, keeps state or writes through a pointer: the state queries answer NotOpened,
 * the ability is 0 and the bool operations answer false. OpenAgain is the exception, since it
 * passes the work on to the virtual Open.
 */
#include "ptzlink/drivers/CameraDriver.h"

#include "ptzlink/drivers/DriverState.h"

namespace ptz {

int CameraDriver::Open(int) {
    return DriverState::NotOpened;
}
int CameraDriver::GetState() {
    return DriverState::NotOpened;
}
CameraDriver::~CameraDriver() = default;
bool CameraDriver::PowerOn() {
    return false;
}
bool CameraDriver::PowerOff() {
    return false;
}
bool CameraDriver::PowerToggle() {
    return false;
}
// The pointer is not written, so a caller must check the result before it reads the value.
bool CameraDriver::GetPowerStatus(std::uint8_t*) {
    return false;
}
bool CameraDriver::SpeedUp(int) {
    return false;
}
bool CameraDriver::Up() {
    return false;
}
bool CameraDriver::SpeedDown(int) {
    return false;
}
bool CameraDriver::Down() {
    return false;
}
bool CameraDriver::SpeedLeft(int) {
    return false;
}
bool CameraDriver::Left() {
    return false;
}
bool CameraDriver::SpeedRight(int) {
    return false;
}
bool CameraDriver::Right() {
    return false;
}
bool CameraDriver::StepMove(int, int) {
    return false;
}
bool CameraDriver::StepZoom(int) {
    return false;
}
bool CameraDriver::Stop() {
    return false;
}
bool CameraDriver::ZoomIn() {
    return false;
}
bool CameraDriver::ZoomOut() {
    return false;
}
bool CameraDriver::ZoomStop() {
    return false;
}
bool CameraDriver::Home() {
    return false;
}
bool CameraDriver::BrightUp() {
    return false;
}
bool CameraDriver::BrightDown() {
    return false;
}
// Leaves all three outputs as the caller set them; they mean nothing after false.
bool CameraDriver::GetPos(int*, int*, std::uint16_t*) {
    return false;
}
bool CameraDriver::SetPos(int, int, std::uint16_t) {
    return false;
}
bool CameraDriver::Reserved1() {
    return false;
}
bool CameraDriver::Reserved2() {
    return false;
}
bool CameraDriver::Reserved3() {
    return false;
}
bool CameraDriver::Reserved4() {
    return false;
}
bool CameraDriver::StartTrace() {
    return false;
}
bool CameraDriver::StopTrace() {
    return false;
}
int CameraDriver::GetAbility() {
    return 0;
}

bool CameraDriver::ConnectionLost() {
    return false;
}

// Open is dispatched virtually, so a driver that overrides only Open gets its own Open run here,
// with the slot number and the result passed through unchanged.
int CameraDriver::OpenAgain(int cameraNumber) {
    return Open(cameraNumber);
}

bool CameraDriver::ReportsPower() {
    return false;
}

}  // namespace ptz
