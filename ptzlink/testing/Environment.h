// Environment: the process-wide test seams a test replaces, installed together for the lifetime of
// the object and put back (in the reverse order) when it ends. Parts left null stay as they are.
#pragma once

#include <optional>

#include "ptzlink/testing/Seams.h"

namespace ptz::testing {

class Environment {
  public:
    struct Parts {
        Clock* clock = nullptr;
        TimerService* timers = nullptr;
        const DriverFactoryFunction* driverFactory = nullptr;
        CaptureDevices* captureDevices = nullptr;
        const FaceTrackingFactory* faceTracking = nullptr;
    };

    explicit Environment(const Parts& parts);
    Environment(Clock& clock, TimerService& timers)
        : Environment(Parts{.clock = &clock, .timers = &timers}) {}
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Installs other capture devices for the rest of the environment's life (null: the platform's).
    void SetCaptureDevices(CaptureDevices* devices);

  private:
    // Declared in installing order: they end in the reverse one.
    std::optional<ClockScope> clock_;
    std::optional<TimersScope> timers_;
    std::optional<DriverFactoryScope> driverFactory_;
    std::optional<CaptureDevicesScope> captureDevices_;
    std::optional<FaceTrackingScope> faceTracking_;
};

}  // namespace ptz::testing
