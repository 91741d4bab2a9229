// Seams: scoped guards for the process-wide test seams. Each guard installs a test's replacement
// when it is made and puts back what was installed before when it ends, so that a failing assertion
// (which leaves the test early) cannot leave a replacement installed for the next test.
// Guards of one seam must end in the reverse order of their making (as scopes do).
#pragma once

#include "ptzlink/api/DriverFactory.h"
#include "ptzlink/api/FaceTracking.h"
#include "ptzlink/platform/CaptureDevices.h"
#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/DebugOutput.h"
#include "ptzlink/platform/ReplyClock.h"
#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz::testing {

// A seam with a setter that installs a value (null: the library's own) and returns the previous one.
template <class T, T* (*Set)(T*)>
class SeamScope {
  public:
    explicit SeamScope(T* value) : previous_(Set(value)) {}
    ~SeamScope() { Set(previous_); }
    SeamScope(const SeamScope&) = delete;
    SeamScope& operator=(const SeamScope&) = delete;

    // Installs another value; the one from before this guard still comes back at its end.
    void Replace(T* value) { Set(value); }

  private:
    T* previous_;
};

// The clock of the library (SetClock).
class ClockScope : public SeamScope<Clock, &SetClock> {
  public:
    explicit ClockScope(Clock& clock) : SeamScope(&clock) {}
};

// The timer service (SetTimersForTesting); null installs the platform's.
using TimersScope = SeamScope<TimerService, &SetTimersForTesting>;
// The driver classes behind the type codes (SetDriverFactory); null installs the built-in table.
using DriverFactoryScope = SeamScope<const DriverFactoryFunction, &SetDriverFactory>;
// The face tracking made at every CameraInit (SetFaceTrackingFactory); null installs the built-in one.
using FaceTrackingScope = SeamScope<const FaceTrackingFactory, &SetFaceTrackingFactory>;
// The capture devices (SetCaptureDevices); null installs the platform's.
using CaptureDevicesScope = SeamScope<CaptureDevices, &SetCaptureDevices>;
// The time of the serial ports' reply waits (SetReplyClock); null installs the real clock.
using ReplyClockScope = SeamScope<ReplyClock, &SetReplyClock>;
// The debug output's sink (SetDebugSink); null installs the platform's output.
using DebugSinkScope = SeamScope<const DebugSink, &SetDebugSink>;

}  // namespace ptz::testing
