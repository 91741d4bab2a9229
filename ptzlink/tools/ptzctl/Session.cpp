#include "ptzlink/tools/ptzctl/Session.h"

#include <Ptzlink.h>

#include <chrono>
#include <thread>

#include "ptzlink/tools/ptzctl/ExitCode.h"
#include "ptzlink/tools/ptzctl/PortProbe.h"

namespace ptzctl {

bool HasCurrentCamera() {
    // No driver carries out the trace operations, so CameraStartTrace answers 1 exactly when
    // there is no current camera and changes nothing otherwise.
    return CameraStartTrace() != CAMERA_NOT_SELECTED;
}

bool ConfigUsable(const SlotConfig& config, std::string* message) {
    if (config.found && config.total != 0) return true;
    *message = std::string("no configuration: ") + kConfigPath +
               (config.found ? " has no camera count (Total)" : " not found") + "; run 'ptzctl scan' first";
    return false;
}

Session::~Session() {
    if (initialised_) CameraUninit();
}

int Session::slot() const {
    const auto slots = config_.ConfiguredSlots();
    // Ordinals count only configured slots: with types set for slots 1 and 4, ordinal 1 is slot 4.
    // An ordinal out of range gives 0, which is no slot.
    return ordinal_ >= 0 && ordinal_ < static_cast<int>(slots.size()) ? slots[ordinal_] : 0;
}

int Session::typeCode() const {
    const int s = slot();
    return s == 0 ? 0 : config_.typeCodes[s - 1];
}

int Session::Open(int ordinal, std::string* message) {
    config_ = SlotConfig::Load(kConfigPath);
    if (!ConfigUsable(config_, message)) return kExitNoConfig;
    CameraInit(0);
    // Set before selecting, so the destructor uninitialises the library even when the selection
    // fails.
    initialised_ = true;
    return Select(ordinal, message);
}

int Session::Select(int ordinal, std::string* message) {
    // Stored before it is checked, because Diagnose and the slot lookups work from it; a failed
    // selection therefore still changes the ordinal.
    ordinal_ = ordinal;
    const int count = cameraCount();
    if (ordinal < 0 || ordinal >= count || CameraSelCam(ordinal) == CAMERA_BAD_INDEX) {
        *message = "no camera " + std::to_string(ordinal) + ": the configuration names " +
                   std::to_string(count) + " camera" + (count == 1 ? "" : "s");
        return kExitNoCamera;
    }
    if (!HasCurrentCamera()) return Diagnose(message);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyWaitMs_);
    // Ability 0 is taken as not ready yet. It is asked before the clock is looked at, so even a
    // wait of 0 ms allows one successful check.
    while (CameraGetAbility() == 0) {
        if (std::chrono::steady_clock::now() >= end) return Diagnose(message);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return kExitOk;
}

int Session::Diagnose(std::string* message) const {
    const int s = slot(), type = typeCode();
    const std::string camera =
        "camera " + std::to_string(ordinal_) + " (slot " + std::to_string(s) + ", " + TypeName(type, s) + ")";
    if (!HasDriver(type, s)) {
        *message = camera + ": type " + std::to_string(type) + " has no driver in this slot";
        return kExitNoCamera;
    }
    if (HasCurrentCamera()) {
        *message = camera + " answered but did not become ready";
        return kExitNoCamera;
    }
    if (type == 9) {
        *message = camera + ": no capture device";
        return kExitNoCamera;
    }
    const std::string device = config_.DevicePath(s);
    const std::string port = "COM" + std::to_string(s) + " (" + device + ")";
    if (device.find("://") != std::string::npos) {  // a network entry: nothing to look at from outside
        *message = camera + ": no answer from " + device;
        return kExitNoCamera;
    }
    switch (ProbePort(device)) {
        case PortCondition::kBusy:
            *message = camera + ": port " + port + " is busy: another program holds it";
            return kExitPortBusy;
        case PortCondition::kMissing:
            *message = camera + ": port " + port + " cannot be opened";
            return kExitNoCamera;
        case PortCondition::kFree:
            break;
    }
    *message = camera + ": no answer on port " + port;
    return kExitNoCamera;
}

}  // namespace ptzctl
