#include "ptzlink/drivers/tests/WireTime.h"

#include <gtest/gtest.h>

#include <optional>

namespace ptz::testing {
namespace {

class WireTimeEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override { scope_.emplace(DriverWireClock()); }
    void TearDown() override {
        scope_.reset();
        EXPECT_EQ(DriverWireClock().ForcedJumps(), 0) << "a wait on the wire saw nothing move for seconds";
    }

  private:
    std::optional<WireTimeScope> scope_;
};

[[maybe_unused]] ::testing::Environment* const g_wireTime =
    ::testing::AddGlobalTestEnvironment(new WireTimeEnvironment);

}  // namespace

WireClock& DriverWireClock() {
    // Never destroyed: a camera that a test keeps until the program ends may still leave it.
    static WireClock* const clock = new WireClock;
    return *clock;
}

}  // namespace ptz::testing
