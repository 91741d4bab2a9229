/*
 * Exposes one simulated camera through a C table of function pointers. The host gets the table
 * from PtzlinkCaptureModuleV1 and passes a device index to each device entry, which ignores it
 * because the count is fixed at 1. The table entries and SimCapturePose reach the same camera
 * object, so a pose read there reflects what the host has set.
 */
#include "ptzlink/testing/SimCaptureModule.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "ptzlink/capture/CapturePropertySets.h"
#include "ptzlink/platform/posix/CaptureBackendModule.h"
#include "ptzlink/testing/SimulatedCaptureCamera.h"

namespace {

// Built on the first call and kept for the life of the module; the language makes this first
// construction thread-safe.
ptz::SimulatedCaptureCamera& Camera() {
    static ptz::SimulatedCaptureCamera camera("@device:sim:ptz-capture", "Simulated PTZ capture camera",
                                              ptz::kFamilySetA);
    return camera;
}

ptz::PropertySetId FromModule(const PtzlinkCaptureSet* set) {
    ptz::PropertySetId id{set->data1, set->data2, set->data3, {}};
    std::memcpy(id.data4, set->data4, sizeof id.data4);
    return id;
}

// Cuts the text to fit and ends it with a null: "Simulated" with size 4 becomes "Sim". With size 0
// there is no room even for the null, so nothing is written.
void Copy(const std::string& text, char* name, size_t size) {
    if (size == 0) return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
}

const PtzlinkCaptureModule kModule = {
    PTZLINK_CAPTURE_MODULE_VERSION,
    sizeof(PtzlinkCaptureModule),
    [] { return 1; },
    [](int, char* name, size_t size) { Copy(Camera().FriendlyName(), name, size); },
    [](int, char* name, size_t size) { Copy(Camera().DisplayName(), name, size); },
    [](int) { return Camera().OpenFilter() ? 1 : 0; },
    [](int) { return Camera().HasPropertyInterface() ? 1 : 0; },
    [](int, const PtzlinkCaptureSet* set, uint32_t id, int32_t* value) {
        // On failure the caller's value stays unwritten, so it must check for 0.
        return Camera().Get(FromModule(set), id, value) ? 1 : 0;
    },
    [](int, const PtzlinkCaptureSet* set, uint32_t id, int32_t value) {
        return Camera().Set(FromModule(set), id, value) ? 1 : 0;
    },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PtzlinkCaptureModule* PtzlinkCaptureModuleV1() {
    return &kModule;
}

extern "C" __attribute__((visibility("default"))) void SimCapturePose(int* pan, int* tilt, int* zoom) {
    // Value() is used rather than Get() so that reading the pose adds nothing to the camera's call
    // record. All three pointers must be valid.
    const auto& a = ptz::kCameraPropertySetA;
    *pan = Camera().Value(a.id, a.pan);
    *tilt = Camera().Value(a.id, a.tilt);
    *zoom = Camera().Value(a.id, a.zoom);
}
