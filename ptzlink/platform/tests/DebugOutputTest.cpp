/*
 * Checks where debug texts end up: in a DebugCapture while one is in scope, and on standard error
 * depending on the PTZLINK_DEBUG environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "ptzlink/platform/DebugOutput.h"
#include "ptzlink/testing/DebugCapture.h"

namespace ptz {
namespace {

TEST(DebugOutputTest, CaptureSeesEveryTextInOrder) {
    testing::DebugCapture capture;
    DebugOutput("Canon MoveStep Start");
    DebugOutput("Sony Home Active");
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Canon MoveStep Start", "Sony Home Active"}));
}

TEST(DebugOutputTest, CaptureCollectsTextsOfSeveralThreads) {
    testing::DebugCapture capture;
    std::thread a([] {
        for (int i = 0; i < 100; ++i) DebugOutput("a");
    });
    std::thread b([] {
        for (int i = 0; i < 100; ++i) DebugOutput("b");
    });
    a.join();
    b.join();
    // Two threads add 100 texts each, so a lost text shows as a smaller total. The order between
    // the threads is left open.
    EXPECT_EQ(capture.Texts().size(), 200u);
}

#ifndef _WIN32
TEST(DebugOutputTest, StandardErrorGetsOneLinePerTextOnlyWhenEnabled) {
    struct Case {
        const char* env;  // nullptr: unset
        const char* expected;
    } cases[] = {{nullptr, ""}, {"", ""}, {"1", "Sony MoveStep End (ok)\nsecond\n"}};
    // The variable changes within one process, so a setting remembered from the first case would
    // make the third fail.
    for (const Case& c : cases) {
        if (c.env)
            setenv("PTZLINK_DEBUG", c.env, 1);
        else
            unsetenv("PTZLINK_DEBUG");
        ::testing::internal::CaptureStderr();
        // This text gets a line break added; the next one already ends in one and must not get a
        // second.
        DebugOutput("Sony MoveStep End (ok)");
        DebugOutput("second\n");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected) << (c.env ? c.env : "(unset)");
    }
    unsetenv("PTZLINK_DEBUG");
}
#endif

}  // namespace
}  // namespace ptz
