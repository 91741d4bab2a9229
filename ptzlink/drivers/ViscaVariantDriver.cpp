#include "ptzlink/drivers/ViscaVariantDriver.h"

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/ViscaProtocol.h"

namespace ptz {

int ViscaVariantDriver::OpenChannel(int n) {
    cameraNumber = n;
    SerialTimeouts timeouts;
    timeouts.readInterval = 40;
    timeouts.readTotalMultiplier = 40;
    timeouts.readTotalConstant = 40;
    timeouts.writeTotalMultiplier = 25;
    timeouts.writeTotalConstant = 25;
    return channel.OpenPort(n, timeouts);
}

int ViscaVariantDriver::FirstExchange() {
    uint8_t next = 0;
    uint16_t vendor = 0, model = 0;
    DrainInput();
    const bool cleared = IfClear();
    DrainInput();
    const bool addressed = AddressSet(&next);
    DrainInput();
    const bool identified = VersionInquiry(&vendor, &model);
    if (!cleared || !addressed) return DriverState::NoAnswer;
    if (!identified || vendor != 0x0005 || model != 0x0501) return DriverState::Unsupported;
    return 0;
}

int ViscaVariantDriver::Initialise() {
    LoadLimits(0x18, 1, 0x18, 1, 2489);
    uint8_t next = 0;
    uint16_t zoom = 0;
    if (!AddressSet(&next) || !SendPowerOn() || !AutoFocusOn() || !BacklightOff() ||
        !ZoomPositionInquiry(&zoom)) {
        return DriverState::NoAnswer;
    }
    return 0;
}

void ViscaVariantDriver::Execute(const DriverMailbox& m) {
    switch (m.command) {
        case DriverCommand::PowerOn:
            SendPowerOn();
            break;
        case DriverCommand::PowerOff:
            PowerOffCommand();
            break;
        case DriverCommand::PowerToggle:
            PowerToggleCommand();
            break;
        case DriverCommand::Up:
            DriveDirection(true, true);
            break;
        case DriverCommand::Down:
            DriveDirection(true, false);
            break;
        case DriverCommand::Left:
            DriveDirection(false, false);
            break;
        case DriverCommand::Right:
            DriveDirection(false, true);
            break;
        case DriverCommand::Stop:
            SendStop();
            break;
        case DriverCommand::Home:
            GoHome();
            break;
        case DriverCommand::ZoomIn:
            SendZoomTele();
            break;
        case DriverCommand::ZoomOut:
            SendZoomWide();
            break;
        case DriverCommand::ZoomStop:
            SendZoomStop();
            break;
        case DriverCommand::BrightUp:
            Command(visca::kIrisUp);
            break;
        case DriverCommand::BrightDown:
            Command(visca::kIrisDown);
            break;
        case DriverCommand::SetPos:
            MoveToPosition(m.param1, m.param2, static_cast<uint16_t>(m.param3));
            break;
        default:
            break;  // speed moves, step moves and zoom steps are not carried out
    }
}

}  // namespace ptz
