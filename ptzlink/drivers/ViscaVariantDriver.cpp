#include "ptzlink/drivers/ViscaVariantDriver.h"

#include "ptzlink/drivers/DriverState.h"

namespace ptz {

int ViscaVariantDriver::OpenChannel(int n) {
    cameraNumber_ = n;
    SerialTimeouts timeouts;
    timeouts.readInterval = 40;
    timeouts.readTotalMultiplier = 40;
    timeouts.readTotalConstant = 40;
    timeouts.writeTotalMultiplier = 25;
    timeouts.writeTotalConstant = 25;
    RecursiveMutexLock io(IoLock());
    if (!TakeAddress(n)) return DriverState::PortFailed;
    return channel_.OpenPort(n, timeouts);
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
    // Checked only after all three exchanges have run, so a missing earlier answer takes
    // precedence over a wrong model.
    if (!cleared || !addressed) return DriverState::NoAnswer;
    if (!identified || vendor != 0x0005 || model != 0x0501) return DriverState::Unsupported;
    return 0;
}

int ViscaVariantDriver::Initialise() {
    LoadLimits(0x18, 1, 0x18, 1, 2489);
    uint8_t next = 0;
    uint16_t zoom = 0;
    // The chain stops at the first failure. The zoom value is discarded; only getting an answer
    // matters.
    if (!AddressSet(&next) || !SendPowerOn() || !AutoFocusOn() || !BacklightOff() ||
        !ZoomPositionInquiry(&zoom)) {
        return DriverState::NoAnswer;
    }
    return 0;
}

}  // namespace ptz
