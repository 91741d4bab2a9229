// The driver and reconnection tests against simulated cameras run the ports' reply waits on the
// real clock, beside a simulator thread that a busy machine may hold up for tens of milliseconds.
// Every test of these programs therefore runs with the waits stretched, so that an answer that comes
// is never taken for a missing one; a fault that must miss a reply is made later than the stretched
// wait.
#include <gtest/gtest.h>

#include <optional>

#include "ptzlink/drivers/tests/DriverRig.h"
#include "ptzlink/testing/Seams.h"

namespace ptz::testing {
namespace {

class SlackReplyWaits final : public ::testing::Environment {
  public:
    void SetUp() override { scope_.emplace(kReplyWaitScale); }
    void TearDown() override { scope_.reset(); }

  private:
    std::optional<ReplyWaitScaleScope> scope_;
};

[[maybe_unused]] ::testing::Environment* const g_slack =
    ::testing::AddGlobalTestEnvironment(new SlackReplyWaits);

}  // namespace
}  // namespace ptz::testing
