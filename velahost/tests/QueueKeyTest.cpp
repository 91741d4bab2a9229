// A queued key waits in the message queue with its time until the queue is dispatched.
#include <gtest/gtest.h>

#include "velahost/HostSession.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenState.h"

namespace {

// Checks that queued keys stay in the message queue until they are dispatched. The monitor counts
// key events in these globals, so a count of 0 before DispatchMessages and 2 after it shows when
// delivery happens.
int seen = 0;
uint32_t lastCode = 0;
int Monitor(const XenInputEvent* event) {
    if (event->type == XEN_INPUT_KEY) {
        ++seen;
        lastCode = event->keyCode;
    }
    return 0;
}

TEST(QueueKeyTest, WaitsUntilDispatched) {
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    xenInput_setMonitorFunction(1, Monitor);
    velahost::Advance(40);
    const uint32_t queuedAt = velahost::Now();
    velahost::QueueKey('w');
    velahost::QueueKey(0xF0000026);
    // The high word tells which kinds of input are waiting now.
    EXPECT_EQ(GetQueueStatus(QS_KEY) >> 16, QS_KEY);
    MSG m{};
    // PM_NOREMOVE leaves the key queued, so both keys still reach the monitor.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, WPARAM('w'));
    EXPECT_EQ(m.time, queuedAt);
    EXPECT_EQ(seen, 0);
    velahost::DispatchMessages();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(lastCode, 0xF0000026u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    xenInput_setMonitorFunction(1, nullptr);
    velahost::ResetSession();
}

}  // namespace
