#include "ptzlink/api/DriverFactory.h"

#include <new>
#include <utility>

#include "ptzlink/capture/CaptureCameraDriver.h"
#include "ptzlink/drivers/CanonVccDriver.h"
#include "ptzlink/drivers/PelcoDDriver.h"
#include "ptzlink/drivers/StarFrameDriver.h"
#include "ptzlink/drivers/ViscaDriver.h"
#include "ptzlink/drivers/ViscaVariantDriver.h"
#include "ptzlink/drivers/XorFrameDriver.h"
#include "ptzlink/platform/AnnotatedMutex.h"

namespace ptz {
namespace {

// Each protocol family adds its line, e.g. {TypeCode::CanonVcc, &Make<CanonVccDriver>}.
template <class Driver>
[[maybe_unused]] std::unique_ptr<CameraDriver> Make() {
    // With nothrow, a failed allocation gives a null pointer; an exception from the constructor
    // still passes through to the catch in CreateDriver.
    return std::unique_ptr<CameraDriver>(new (std::nothrow) Driver());
}

constexpr DriverClass kDriverClasses[] = {
    {TypeCode::Visca, &Make<ViscaDriver>},
    {TypeCode::CanonVcc, &Make<CanonVccDriver>},
    {TypeCode::ViscaVariant, &Make<ViscaVariantDriver>},
    {TypeCode::XorFrame, &Make<XorFrameDriver>},
    {TypeCode::StarFrame, &Make<StarFrameDriver>},
    {TypeCode::PelcoD, &Make<PelcoDDriver>},
    {TypeCode::CaptureCamera, &Make<CaptureCameraDriver>},
};

// The first class that answers wins, so the order decides the recorded type. With DetectAll at 0 a
// port is tried as 2, 1, 3; otherwise as 2, 1, 4, 3, 5. Codes 9 and 10 are absent, so probing
// never reports them.
constexpr ProbeEntry kProbeOrder[] = {
    {TypeCode::CanonVcc, false},     {TypeCode::Visca, false},    {TypeCode::XorFrame, true},
    {TypeCode::ViscaVariant, false}, {TypeCode::StarFrame, true},
};

Mutex g_factoryLock;

const DriverFactoryFunction* g_factory PTZ_GUARDED_BY(g_factoryLock) = nullptr;

}  // namespace

std::span<const DriverClass> DriverClasses() {
    return kDriverClasses;
}
std::span<const ProbeEntry> ProbeOrder() {
    return kProbeOrder;
}

std::unique_ptr<CameraDriver> CreateDriver(int slot, int code) {
    if (code == TypeCode::None) return nullptr;
    if (code == TypeCode::CaptureCamera && slot != kCaptureSlot) return nullptr;
    try {
        {
            MutexLock lock(g_factoryLock);
            if (g_factory != nullptr && *g_factory) return (*g_factory)(slot, code);
        }
        for (const DriverClass& c : kDriverClasses)
            if (c.typeCode == code && c.create != nullptr) return c.create();
    } catch (...) {
        // An allocation failure or a constructor that throws leaves the slot empty.
    }
    return nullptr;
}

const DriverFactoryFunction* SetDriverFactory(const DriverFactoryFunction* factory) {
    MutexLock lock(g_factoryLock);
    return std::exchange(g_factory, factory);
}

}  // namespace ptz
