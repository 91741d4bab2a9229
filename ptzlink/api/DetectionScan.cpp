#include "ptzlink/api/DetectionScan.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ptzlink/api/DriverFactory.h"
#include "ptzlink/api/IniFile.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/ProfileFile.h"

namespace ptz {
namespace {

// The type code of the first class that answers on port `n`, or 0.
int ProbePort(int n, int detectAll) {
    for (const ProbeEntry& probe : ProbeOrder()) {
        if (probe.onlyWithDetectAll && detectAll == 0) continue;
        std::unique_ptr<CameraDriver> driver = CreateDriver(n - 1, probe.typeCode);
        if (!driver) continue;
        const int state = driver->Open(n);
        driver.reset();
        if (DriverState::IsPresent(state)) return probe.typeCode;
    }
    return TypeCode::None;
}

}  // namespace

void DetectCameras(int /*option*/, int detectAll) {
    const ProfileReadScope readOnce;  // the file is read once, not per key and per probed port
    const IniFile file(kConfigurationPath);
    std::vector<std::pair<std::string, int>> values;
    values.reserve(31);
    int found = 0;
    for (int n = 1; n <= 30; ++n) {
        const std::string key = "CameraDevice" + std::to_string(n);
        if (ProfileGetInt("SpeedDome", key.c_str(), 0, file.Path()) == TypeCode::PelcoD) {
            ++found;
            values.emplace_back(key, TypeCode::PelcoD);
            continue;
        }
        const int code = ProbePort(n, detectAll);
        if (code != TypeCode::None) ++found;
        values.emplace_back(key, code);
    }
    values.emplace_back("Total", found);
    // One write of the file for the whole scan: the slot keys and the count appear together.
    file.PutInts("Ptzlink", values);
}

}  // namespace ptz
