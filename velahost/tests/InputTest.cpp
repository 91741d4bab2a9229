// Scripted input reaching tools, message filters and input monitors; the Win32 calls over the host
// queue and clock; tool install, exit and release.
#include <gtest/gtest.h>

#include <vector>

#include "velahost/HostSession.h"
#include "velahost/Tools.h"
#include "velahost/ViewManager.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

namespace {

// Sends scripted input through the host and records what arrives at a tool, a message filter and a
// key monitor. RecordingTool writes into a Log that lives on the test's stack, so the tool has to
// be released before the test returns, by its own exit or by ResetSession. The filter and the
// monitor are plain functions and use globals, which SetUp clears. The queue and timing tests
// share the host clock, so they compare differences from a start value.
struct Log {
    std::vector<std::string> events;
    int destroyed = 0;
};

// Created with new and never deleted by the tests: once installed it is released by the host, and
// the destructor count proves that this happens.
class RecordingTool : public OrbViewTool {
  public:
    explicit RecordingTool(Log* log) : OrbViewTool(0, 0), log_(log) {}
    ~RecordingTool() override { ++log_->destroyed; }
    bool OnDataButton(const OrbButtonEvent& ev) override {
        log_->events.push_back("data " + std::to_string(ev.GetViewNum()) + " " +
                               std::to_string(int(ev.GetViewPoint().x)) + " q" +
                               std::to_string(ev.GetQualifier()));
        return true;
    }
    bool OnResetButton(const OrbButtonEvent*) override {
        log_->events.push_back("reset");
        ExitTool();  // released by the host after this event
        // Members are still used after ExitTool, which works only because the object outlives this
        // event. The active tool is already null by now.
        log_->events.push_back(GetActiveViewTool() == nullptr ? "exited" : "still active");
        return true;
    }
    bool OnModelMotion(const OrbButtonEvent&) override {
        log_->events.push_back("motion");
        return true;
    }
    bool OnModelNoMotion(const OrbButtonEvent& ev) override {
        // A continuous loop as a navigation runs it: one step per 25 ms until the update is cut short.
        DynamicUpdateInfo info;
        int steps = 0, code;
        do {
            // Sleep moves the host clock, and that is what brings the rest to its end; the loop
            // itself measures no time.
            Sleep(25);
            ++steps;
            code = IViewManager::GetManager().UpdateViewDynamic(ev.GetViewport(), info);
        } while (code == 0 || code == 7);
        // The step count shows how long the loop ran: a rest of 200 ms gives 8 steps of 25 ms.
        log_->events.push_back("rested " + std::to_string(steps));
        return true;
    }

  private:
    Log* log_;
};

int g_filterResult = -1;
int g_filterCalls = 0;
// The verdict goes out through the result pointer, while the return value stays 0.
int Filter(HWND, UINT, WPARAM, LPARAM, int* result) {
    ++g_filterCalls;
    *result = g_filterResult;
    return 0;
}

std::vector<uint32_t> g_keys;
int KeyMonitor(const XenInputEvent* e) {
    if (e->type == XEN_INPUT_KEY) g_keys.push_back(e->keyCode);
    // Returns 1 for key events and 0 for other input, which is not recorded.
    return e->type == XEN_INPUT_KEY ? 1 : 0;
}

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        velahost::CreateEmptyModel(1000.0, true, true);
        g_filterResult = -1;
        g_filterCalls = 0;
        g_keys.clear();
    }
    void TearDown() override { velahost::ResetSession(); }
};

TEST_F(InputTest, ButtonsAndMotionReachTheActiveToolWhichTheHostReleasesAfterExit) {
    Log log;
    auto* tool = new RecordingTool(&log);
    ASSERT_EQ(tool->InstallToolImplementation(), XEN_SUCCESS);
    EXPECT_EQ(OrbTool::GetActiveViewTool(), tool);
    velahost::DataButton(1, 30, 40, XEN_QUALIFIER_SHIFT);
    velahost::Motion(1, 31, 40, 0);
    ScreenRect r;
    // Input is given in window pixels, so the content rectangle's left edge is needed to work out
    // the expected screen position.
    xenWindow_contentRectGetGlobal(&r, xenWindow_viewWindowGet(1));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0],
              "data 1 " + std::to_string(r.left + 30) + " q4");  // the view point is in screen pixels
    EXPECT_EQ(statedataP->cursorX, r.left + 31);
    EXPECT_EQ(statedataP->cursorWindow, xenWindow_viewWindowGet(1));
    velahost::ResetButton(1, 31, 40, 0);
    // Data, motion, reset and the line written after ExitTool make four.
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[3], "exited");
    EXPECT_EQ(log.destroyed, 1);  // released once, after the event
    velahost::DataButton(1, 30, 40, 0);
    EXPECT_EQ(log.events.size(), 4u);  // no tool any more
}

TEST_F(InputTest, MessageFiltersDecideWhetherTheHostHandlesAMouseMessage) {
    Log log;
    auto* tool = new RecordingTool(&log);
    tool->InstallToolImplementation();
    HWND w = xenWindow_getNativeHandle(xenWindow_viewWindowGet(0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(reinterpret_cast<WindowHandle>(GetWindowLongA(w, 0)), xenWindow_viewWindowGet(0));
    ASSERT_EQ(xenWin32_getInternalData(Filter, XEN_WIN32_FILTER, XEN_WIN32_ADD, w, WM_MOUSEMOVE), 0);
    // Only -1 lets the motion through to the tool; 0 and -2 both keep it away. The filter itself
    // runs each time, hence three calls.
    for (int result : {-1, 0, -2}) {
        g_filterResult = result;
        log.events.clear();
        velahost::Motion(0, 10, 10, 0);
        EXPECT_EQ(log.events.size(), result == -1 ? 1u : 0u) << result;
    }
    EXPECT_EQ(g_filterCalls, 3);
    velahost::Motion(1, 10, 10, 0);  // another window: no filter
    EXPECT_EQ(g_filterCalls, 3);
    ASSERT_EQ(xenWin32_getInternalData(Filter, XEN_WIN32_FILTER, XEN_WIN32_REMOVE, w, WM_MOUSEMOVE), 0);
    velahost::Motion(0, 10, 10, 0);
    EXPECT_EQ(g_filterCalls, 3);
    // A code other than XEN_WIN32_FILTER is refused before anything is registered.
    EXPECT_NE(xenWin32_getInternalData(Filter, 66, XEN_WIN32_ADD, w, WM_MOUSEMOVE), 0);
    velahost::ResetSession();  // the tool goes before its log
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(InputTest, QueueClockAndCursorCalls) {
    const DWORD start = GetTickCount();
    EXPECT_NE(start, 0u);  // a session never starts at 0, which readers take for "no time yet"
    Sleep(30);
    velahost::Advance(20);
    EXPECT_EQ(GetTickCount() - start, 50u);
    velahost::QueueMouseMessage(2, WM_MOUSEMOVE, 5, 6, 0);
    velahost::QueueMouseMessage(2, WM_LBUTTONUP, 7, 8, 0);
    // The button message is queued too, but its kind was not asked for and so is missing from both
    // words.
    EXPECT_EQ(GetQueueStatus(QS_MOUSEMOVE | QS_KEY), DWORD(QS_MOUSEMOVE) << 16 | QS_MOUSEMOVE);
    EXPECT_EQ(GetQueueStatus(QS_MOUSEMOVE), DWORD(QS_MOUSEMOVE) << 16);  // nothing new since
    MSG m;
    // Both messages belong to view 2, so a peek restricted to view 1 finds none.
    EXPECT_FALSE(xenWin32_restrictedPeekMessage(&m, 1, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));
    // Peeking without removal leaves the button message queued for the unfiltered peek further
    // down.
    ASSERT_TRUE(xenWin32_restrictedPeekMessage(&m, 2, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE));
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 7);
    // A null window matches messages of every window; removing the move leaves no motion for the
    // next status call.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(GET_Y_LPARAM(m.lParam), 6);
    EXPECT_EQ(GetQueueStatus(QS_MOUSEMOVE), 0u);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    SetCursorPos(123, 45);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_NE(LoadCursorA(nullptr, MAKEINTRESOURCEA(1001)), nullptr);
    // The same module and resource number must give the same token each time.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1001)), LoadCursorA(nullptr, MAKEINTRESOURCEA(1001)));
}

TEST_F(InputTest, RestingCursorRunsNoMotionUntilTheRestEnds) {
    Log log;
    auto* tool = new RecordingTool(&log);
    tool->InstallToolImplementation();
    const DWORD start = GetTickCount();
    velahost::Rest(2, 100, 100, 200);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], "rested 8");
    // Exactly 200 ms pass, all of them from the tool's own Sleep calls.
    EXPECT_EQ(GetTickCount() - start, 200u);
    velahost::ResetSession();  // the tool goes before its log
}

TEST_F(InputTest, KeysReachTheInputMonitor) {
    xenInput_setMonitorFunction(1, KeyMonitor);
    velahost::Key('w', 0);
    velahost::Key(0xF0000026, XEN_QUALIFIER_CTRL);
    // A null function removes the monitor, so the 'x' that follows must not appear in g_keys.
    xenInput_setMonitorFunction(1, nullptr);
    velahost::Key('x', 0);
    EXPECT_EQ(g_keys, (std::vector<uint32_t>{'w', 0xF0000026}));
}

}  // namespace
