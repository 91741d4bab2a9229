// The seam guards and the environment: what a test installs is gone when it ends, also when a
// fatal assertion leaves it early, and nested guards put back each one's predecessor.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ptzlink/testing/Environment.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/ManualTimers.h"

namespace ptz::testing {
namespace {

// These are globals because the statement given to EXPECT_FATAL_FAILURE cannot refer to local
// variables of the test.
FakeClock g_clock;
ManualTimers g_timers;
const DriverFactoryFunction g_factory = [](int, int) { return nullptr; };

// ASSERT macros return from the function at once, so the last one ends it with env still in scope
// and its destructor has to do the clean-up. If an earlier one failed, its message would lack the
// expected text and the calling test would fail as well.
void FailWithEverythingInstalled() {
    Environment env({.clock = &g_clock, .timers = &g_timers, .driverFactory = &g_factory});
    ASSERT_EQ(&GetClock(), &g_clock);
    ASSERT_EQ(&Timers(), &g_timers);
    ASSERT_TRUE(false) << "leaves the test early";
}

TEST(SeamsTest, AFatalFailureLeavesNoSeamInstalled) {
    EXPECT_FATAL_FAILURE(FailWithEverythingInstalled(), "leaves the test early");
    EXPECT_EQ(&GetClock(), &SystemClock());
    EXPECT_EQ(&Timers(), &PlatformTimers());
    // The return value is the factory that was installed before, so null shows that g_factory is
    // gone.
    EXPECT_EQ(SetDriverFactory(nullptr), nullptr);
}

TEST(SeamsTest, NestedGuardsPutBackTheirPredecessors) {
    FakeClock outer, inner;
    ManualTimers timers;
    {
        Environment env(outer, timers);
        {
            ClockScope scope(inner);
            EXPECT_EQ(&GetClock(), &inner);
            // Null selects the platform timers, even though the environment around it has
            // installed its own.
            TimersScope platform(nullptr);
            EXPECT_EQ(&Timers(), &PlatformTimers());
        }
        // Expecting outer and not the system clock tells restoring the predecessor apart from a
        // plain reset.
        EXPECT_EQ(&GetClock(), &outer);
        EXPECT_EQ(&Timers(), &timers);
    }
    EXPECT_EQ(&GetClock(), &SystemClock());
    EXPECT_EQ(&Timers(), &PlatformTimers());
}

TEST(SeamsTest, CaptureDevicesReplacedInAnEnvironmentComeBackAtItsEnd) {
    // The setter is also the means of reading: it hands back the current devices, which the next
    // line reinstates.
    CaptureDevices* const before = SetCaptureDevices(nullptr);
    SetCaptureDevices(before);
    // Answers like an empty list; the test compares just the addresses of its two instances.
    struct NoDevices final : CaptureDevices {
        bool Enumerate() override { return false; }
        int Count() override { return 0; }
        bool IsListed(int) override { return false; }
        int Find(const std::string&) override { return -1; }
        void Select(int) override {}
        int Selected() override { return -1; }
        std::string SelectedIdentity() override { return {}; }
        int FindIdentity(const std::string&) override { return -1; }
        bool ReleaseSelectedIfGone() override { return false; }
        int GetProperty(const PropertySetId&, std::uint32_t, std::int32_t*) override {
            return kPropertyNoFilter;
        }
        int SetProperty(const PropertySetId&, std::uint32_t, std::int32_t) override {
            return kPropertyNoFilter;
        }
    } first, second;
    {
        Environment env({});
        env.SetCaptureDevices(&first);
        // A second replacement in one environment must not make &first the value to restore.
        env.SetCaptureDevices(&second);
        EXPECT_EQ(SetCaptureDevices(&second), &second);
    }
    // Reads what the environment left behind and keeps it installed for later tests.
    EXPECT_EQ(SetCaptureDevices(before), before);
}

}  // namespace
}  // namespace ptz::testing
