// Navigation input in the stand-in host: the drag-release threshold, button messages handed to the
// navigation tool, the mouse filter's handling of motion, and the key monitor with its tables,
// the combo-box latch and the levelling stages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "NavigationSession.h"
#include "navigation/KeyboardMonitor.h"
#include "navigation/NavigationKeys.h"
#include "velahost/DialogSession.h"

namespace {

class DragReleaseTest : public NavigationSession {
  protected:
    void SetUp() override {
        NavigationSession::SetUp();
        // A 1000 pixel wide camera view.
        scene_ = ::testing::TempDir() + std::to_string(::getpid()) + "_drag_release_scene.json";
        std::ofstream(scene_) << R"({"units": {"uorPerMeter": 1000.0, "metric": true}, "elements": [
            {"type": "box", "min": [0, 0, -100], "max": [10000, 10000, 0]}],
            "views": [{"view": 2, "camera": true, "rect": [10, 10, 1010, 610], "eye": [1000, 1000, 1700],
                       "target": [5000, 1000, 1700], "lensAngle": 60}]})";
        std::string error;
        ASSERT_EQ(velahost::LoadScene(scene_, &error), XEN_SUCCESS) << error;
        ASSERT_EQ(activeCamera().ReadFromView(kView), 0);
        velahost::Advance(1000);
    }
    void TearDown() override {
        std::remove(scene_.c_str());
        NavigationSession::TearDown();
    }
    // A navigation started now with its anchor at view pixel (500, 300).
    void StartAt500x300() {
        mouseFilterState().dataButton = ButtonInfo{1, -1, XEN_ACTION_DATA};
        mouseFilterState().releaseHandled = false;
        mouseFilterState().startTick = GetTickCount();
        navigationEditor().anchor = Screen(500, 300);
    }
    std::string scene_;
};

TEST_F(DragReleaseTest, ThresholdTimeAndFirstReleaseOnly) {
    struct Case {
        int thresholdKind;  // user preference: 1 0.004, 2 0.002, 3 0.0125, other 1/120 of the width
        int dx, dy;
        unsigned after;  // milliseconds after the start
        bool ends;
    };
    const Case cases[] = {
        {0, 3, 0, 60, false},                        // threshold 8
        {0, 20, 0, 60, true},  {0, 5, 4, 60, true},  // |dx| + |dy| = 9
        {0, 4, 4, 60, false},                        // 8 is not beyond it
        {0, 20, 0, 50, false},                       // not more than 50 ms after the start
        {0, 20, 0, 51, true},  {1, 5, 0, 60, true},  // threshold 4
        {1, 4, 0, 60, false},  {2, 3, 0, 60, true},  // threshold 2
        {3, 12, 0, 60, false},                       // threshold 12
        {3, 0, 13, 60, true},  {7, 9, 0, 60, true},  // unknown kinds: 1/120
    };
    for (const Case& c : cases) {
        userPrefsP->dragThresholdKind = int16_t(c.thresholdKind);
        StartAt500x300();
        const DPoint3d cursor = Screen(500 + c.dx, 300 - c.dy);
        SetCursorPos(int(cursor.x), int(cursor.y));
        velahost::Advance(c.after);
        EXPECT_EQ(IsDragRelease(WM_LBUTTONUP), c.ends)
            << "kind " << c.thresholdKind << " moved " << c.dx << "," << c.dy << " after " << c.after;
        // Only the first release of a navigation is looked at.
        EXPECT_FALSE(IsDragRelease(WM_LBUTTONUP));
    }
}

TEST_F(DragReleaseTest, OnlyReleasesOfTheDataButton) {
    StartAt500x300();
    const DPoint3d cursor = Screen(600, 300);
    SetCursorPos(int(cursor.x), int(cursor.y));
    velahost::Advance(100);
    EXPECT_FALSE(IsDragRelease(WM_MOUSEMOVE));
    EXPECT_FALSE(IsDragRelease(WM_LBUTTONDOWN));
    EXPECT_FALSE(IsDragRelease(WM_RBUTTONUP));  // button 2 is not the data button
    EXPECT_TRUE(IsDragRelease(WM_LBUTTONUP));   // none of those used up the first release
    mouseFilterState().dataButton = ButtonInfo{1, 1, XEN_ACTION_DATA};  // acting on release only
    mouseFilterState().releaseHandled = false;
    EXPECT_FALSE(IsDragRelease(WM_LBUTTONUP));
}

TEST_F(DragReleaseTest, ADragEndsTheNavigationThroughTheHostQueue) {
    ForwardingTool* t = InstallTool();
    velahost::QueueMouseMessage(kView, WM_LBUTTONDOWN, 500, 300, 1);
    velahost::DispatchMessages();
    ASSERT_EQ(navigationEditor().navigating, 1);
    velahost::Advance(60);
    velahost::Motion(kView, 520, 300, 0);
    Camera dragged;
    dragged.CopyFrom(activeCamera());
    velahost::QueueMouseMessage(kView, WM_LBUTTONUP, 520, 300, 0);
    velahost::DispatchMessages();
    EXPECT_EQ(t->dataClicks, 2);  // the release was the second click
    EXPECT_EQ(navigationEditor().navigating, 0);
    ExpectSameCamera(dragged, activeCamera());
}

TEST_F(DragReleaseTest, WithoutContinuousADragReleasedWhereTheCursorIsPutBackEndsTheNavigation) {
    // Each step puts the cursor back to the anchor: a real mouse is released where it was pressed,
    // having started there.
    navInfo().continuous = false;
    ForwardingTool* t = InstallTool();
    const DPoint3d press = Screen(500, 300);
    SetCursorPos(int(press.x), int(press.y));
    velahost::DispatchMessages();
    velahost::QueueMouseMessage(kView, WM_LBUTTONDOWN, 500, 300, 1);
    velahost::DispatchMessages();
    ASSERT_EQ(navigationEditor().navigating, 1);
    velahost::Advance(60);
    velahost::Motion(kView, 520, 300, 0);
    velahost::Advance(60);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, int(press.x)) << "put back to the anchor";
    velahost::QueueMouseMessage(kView, WM_LBUTTONUP, 500, 300, 0);
    velahost::DispatchMessages();
    EXPECT_EQ(t->dataClicks, 2);
    EXPECT_EQ(navigationEditor().navigating, 0);
}

TEST_F(DragReleaseTest, AClickWithoutDragKeepsNavigating) {
    ForwardingTool* t = InstallTool();
    velahost::DataButton(kView, 500, 300, 0);  // press and release on the spot
    EXPECT_EQ(t->dataClicks, 1);
    EXPECT_EQ(navigationEditor().navigating, 1);
    EXPECT_TRUE(mouseFilterState().releaseHandled);
}

class MouseFilterTest : public NavigationSession {
  protected:
    void SetUp() override {
        NavigationSession::SetUp();
        velahost::Advance(1000);
        PlaceCamera({3000.0, 6600.0, kEye}, 0.0);
        tool = InstallTool();
    }
};

TEST_F(MouseFilterTest, ButtonMessagesBecomeClicksOfTheNavigationTool) {
    velahost::DataButton(kView, 200, 150, 0);
    ASSERT_EQ(navigationEditor().navigating, 1);
    // The host's button map in the numbering of the button messages: 1 left, 2 right, 3 middle.
    ASSERT_EQ(mouseFilterState().resetButton.buttonNumber, 2);
    ASSERT_EQ(mouseFilterState().dataButton.buttonNumber, 1);
    struct Case {
        UINT message;
        int result;
        int dataClicks, resetClicks;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, 0, 1, 0}, {WM_LBUTTONUP, -2, 1, 0},  // swallowed
        {WM_RBUTTONDOWN, 0, 0, 1}, {WM_RBUTTONUP, 0, 0, 1},   // the reset button
        {WM_MBUTTONDOWN, 0, 1, 0}, {WM_MBUTTONUP, -2, 1, 0},  // button 3 counts as data
        {WM_MOUSEMOVE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const int data = tool->dataClicks, reset = tool->resetClicks;
        navigationEditor().navigating = 1;  // each case on a running navigation
        int result = 99;
        EXPECT_EQ(ButtonToToolEvent(c.message, 0, &result), 0);
        EXPECT_EQ(result, c.result) << std::hex << c.message;
        EXPECT_EQ(tool->dataClicks - data, c.dataClicks) << std::hex << c.message;
        EXPECT_EQ(tool->resetClicks - reset, c.resetClicks) << std::hex << c.message;
    }
    // A view tool that is not a navigation tool is not given clicks.
    class OtherTool : public OrbViewTool {
      public:
        OtherTool() : OrbViewTool(0, 0) {}
        bool OnDataButton(const OrbButtonEvent&) override { return ++clicks, true; }
        int clicks = 0;
    };
    auto* other = new OtherTool;
    other->InstallToolImplementation();
    int result = 0;
    ButtonToToolEvent(WM_LBUTTONUP, 0, &result);
    EXPECT_EQ(other->clicks, 0);
    EXPECT_EQ(result, -2);
}

TEST_F(MouseFilterTest, ButtonEventFromTheHostState) {
    velahost::Motion(kView, 120, 80, 0);  // the host's state now: cursor and point in view 2
    statedataP->pointLocked = 1;
    statedataP->qualifierMask = 8;
    OrbButtonEvent event;
    BuildButtonEvent(&event);
    EXPECT_EQ(event.GetViewNum(), kView);
    EXPECT_EQ(event.GetViewPoint().x, Screen(120, 80).x);
    EXPECT_EQ(event.GetViewPoint().y, Screen(120, 80).y);
    EXPECT_EQ(event.GetPoint().x, statedataP->currentPoint.x);
    EXPECT_EQ(event.GetPointKind(), 1);
    EXPECT_EQ(event.GetQualifier(), 8);
    EXPECT_EQ(event.GetInputSource(), 400);
}

TEST_F(MouseFilterTest, MotionOnTheSpotIsIgnoredWithoutContinuousNavigation) {
    velahost::DataButton(kView, 200, 150, 0);
    velahost::Advance(100);
    velahost::Motion(kView, 200, 110, 0);
    Camera moved;
    moved.CopyFrom(activeCamera());
    // The same position again: handled, nothing happens.
    int result = 99;
    const DPoint3d at = Screen(200, 110);
    statedataP->cursorX = int(at.x);
    statedataP->cursorY = int(at.y);
    velahost::Advance(100);
    EXPECT_EQ(MouseFilter(xenWindow_getNativeHandle(xenWindow_viewWindowGet(kView)), WM_MOUSEMOVE, 0,
                          MAKELPARAM(200, 110), &result),
              0);
    EXPECT_EQ(result, 0);
    ExpectSameCamera(moved, activeCamera());
}

TEST_F(MouseFilterTest, ContinuousNavigationIgnoresMotionOutsideTheCameraView) {
    navInfo().continuous = true;
    velahost::DataButton(kView, 200, 150, 0);
    ASSERT_EQ(navigationEditor().navigating, 1);
    HWND native = xenWindow_getNativeHandle(xenWindow_viewWindowGet(kView));
    // The cursor over view 0: the host handles the message itself.
    int result = 99;
    EXPECT_EQ(MouseFilter(xenWindow_getNativeHandle(xenWindow_viewWindowGet(0)), WM_MOUSEMOVE, 0,
                          MAKELPARAM(10, 10), &result),
              -1);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(mouseFilterState().ignoreMotion);
    // On the edge of the camera view's window: not inside either.
    EXPECT_EQ(MouseFilter(native, WM_MOUSEMOVE, 0, MAKELPARAM(0, 150), &result), -1);
    // Back in the camera view: the first motion still goes to the host, then the filter steps.
    EXPECT_EQ(MouseFilter(native, WM_MOUSEMOVE, 0, MAKELPARAM(200, 150), &result), -1);
    EXPECT_FALSE(mouseFilterState().ignoreMotion);
    Camera before;
    before.CopyFrom(activeCamera());
    velahost::Advance(100);
    EXPECT_EQ(MouseFilter(native, WM_MOUSEMOVE, 0, MAKELPARAM(200, 110), &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_GT(ChangeSince(before, activeCamera()).forward, 0.0);
}

TEST_F(MouseFilterTest, CrossingIntoAnotherViewDoesNotStep) {
    // The filter judges each message by its own position and window: the host's cursor state
    // still holds the previous message, inside the camera view, when the filter sees it.
    navInfo().continuous = true;
    velahost::DataButton(kView, 200, 150, 0);
    ASSERT_EQ(navigationEditor().navigating, 1);
    velahost::Advance(100);
    velahost::Motion(kView, 395, 150, 0);  // near the right edge, beside view 3
    Camera before;
    before.CopyFrom(activeCamera());
    for (const int x : {2, 60, 200}) {
        velahost::Advance(100);
        velahost::Motion(3, x, 150, 0);
    }
    ExpectSameCamera(before, activeCamera());
    velahost::Advance(100);
    velahost::Motion(kView, 380, 150, 0);  // back in: one ordinary step
    const CameraChange change = ChangeSince(before, activeCamera());
    EXPECT_LT(std::fabs(change.forward) + std::fabs(change.right), 1.0);
    EXPECT_LT(change.heading, 0.0);
}

TEST_F(MouseFilterTest, FilterFollowsTheNavigation) {
    HWND native = xenWindow_getNativeHandle(xenWindow_viewWindowGet(kView));
    velahost::DataButton(kView, 200, 150, 0);
    EXPECT_TRUE(mouseFilterState().filterInstalled);
    Camera before;
    before.CopyFrom(activeCamera());
    velahost::Advance(100);
    velahost::Motion(kView, 200, 120, 0);  // reaches MouseStep through the filter
    EXPECT_GT(ChangeSince(before, activeCamera()).forward, 0.0);
    velahost::ResetButton(kView, 200, 120, 0);
    EXPECT_FALSE(mouseFilterState().filterInstalled);
    // Without the filter the host hands motion to the tool, which does not navigate now.
    before.CopyFrom(activeCamera());
    velahost::Advance(100);
    velahost::Motion(kView, 200, 80, 0);
    ExpectSameCamera(before, activeCamera());
    (void)native;
}

TEST_F(MouseFilterTest, StaleMotionGivesWayToAWaitingKey) {
    velahost::DataButton(kView, 200, 150, 0);
    ASSERT_EQ(navigationEditor().navigating, 1);
    velahost::Advance(100);
    // Two moves wait, then a navigation key: the filter takes the later move's position at once
    // and drops the older one, and leaves the redraw to the key.
    velahost::QueueMouseMessage(kView, WM_MOUSEMOVE, 200, 120, 0);  // up: would walk forward
    velahost::QueueMouseMessage(kView, WM_MOUSEMOVE, 240, 150, 0);  // right: turns
    velahost::Advance(10);
    velahost::QueueKey('d');
    Camera before;
    before.CopyFrom(activeCamera());
    bool waiting = false, navigationKey = false;
    EXPECT_EQ(PeekKeyboard(&waiting, &navigationKey), velahost::Now());
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(navigationKey);
    int result = 99;
    HWND native = xenWindow_getNativeHandle(xenWindow_viewWindowGet(kView));
    MSG first{};
    ASSERT_TRUE(PeekMessageA(&first, native, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(MouseFilter(native, first.message, first.wParam, first.lParam, &result), 0);
    EXPECT_EQ(result, 0);
    const CameraChange change = ChangeSince(before, activeCamera());
    EXPECT_NEAR(change.forward, 0.0, 1e-9);  // the first move's deflection was not used
    EXPECT_LT(change.heading, 0.0);          // the second one's was
    MSG left{};
    // The older move is dropped; what may wait is the move the window system queues when the
    // cursor is given back to where the navigation holds it.
    POINT cursor{};
    GetCursorPos(&cursor);
    while (PeekMessageA(&left, native, WM_MOUSEMOVE, WM_MOUSELAST, PM_REMOVE)) {
        EXPECT_EQ(left.pt.x, cursor.x);
        EXPECT_EQ(left.pt.y, cursor.y);
    }
    EXPECT_TRUE(PeekMessageA(&left, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_NOREMOVE));  // the key stays
    // Nothing waits: the time of no key.
    velahost::DispatchMessages();
    EXPECT_EQ(PeekKeyboard(&waiting, &navigationKey), 0xFFFFFFFFu);
    EXPECT_FALSE(waiting);
    EXPECT_FALSE(navigationKey);
}

// Asks the engine to draw its anchor in every redraw, as the navigation tools do.
class AnchorRecorder : public IViewTransients {
  public:
    void DrawTransients(ViewContext* context, bool isPreUpdate) override {
        if (isPreUpdate) return;
        navigationEditor().DrawAnchor(context->GetViewport());
        ++passes;
    }
    int passes = 0;
};

TEST_F(MouseFilterTest, AnchorIsDrawnWhileNavigatingInTheCameraView) {
    AnchorRecorder recorder;
    IViewManager::GetManager().AddViewTransientHandler(&recorder);
    IViewManager::GetManager().RefreshAll(true);
    const int idle = velahost::LastDrawCount(kView), idlePlan = velahost::LastDrawCount(0);
    velahost::DataButton(kView, 200, 150, 0);
    ASSERT_EQ(navigationEditor().navigating, 1);
    IViewManager::GetManager().RefreshAll(true);
    EXPECT_EQ(velahost::LastDrawCount(kView), idle + 2);  // the anchor, twice: background and contrast
    EXPECT_EQ(velahost::LastDrawCount(0), idlePlan);      // only into the camera view
    velahost::ResetButton(kView, 200, 150, 0);
    IViewManager::GetManager().RefreshAll(true);
    EXPECT_EQ(velahost::LastDrawCount(kView), idle);
    EXPECT_GT(recorder.passes, 0);
    IViewManager::GetManager().DropViewTransientHandler(&recorder);
}

class KeyboardMonitorTest : public NavigationSession {
  protected:
    void SetUp() override {
        NavigationSession::SetUp();
        velahost::Advance(1000);
        PlaceCamera({3000.0, 6600.0, kEye}, 0.0);
        toolSettings_ = xenToolSettings_get();
        ASSERT_NE(toolSettings_, nullptr);
        xenWindow_setInputFocusExt(xenDialog_getWindow(toolSettings_), 1, 0, 0);
        xenInput_setMonitorFunction(1, KeyboardMonitor);
    }
    void TearDown() override {
        xenInput_setMonitorFunction(1, nullptr);
        NavigationSession::TearDown();
    }
    int KeyEvent(uint32_t key, int qualifier) {
        XenInputEvent event{XEN_INPUT_KEY, 0, 2, key, qualifier, xenDialog_getWindow(toolSettings_), 0, 0};
        return KeyboardMonitor(&event);
    }
    DialogBoxP toolSettings_ = nullptr;
};

TEST_F(KeyboardMonitorTest, KeysThatAreUsed) {
    struct Case {
        uint32_t key;
        int qualifier;
        int used;
        bool moves;
    };
    const Case cases[] = {
        {'w', 0, 1, true},        {kKeyUp, 0, 1, true}, {'A', 4, 1, true},  {9, 8, 1, true},
        {9, 0, 0, false},    // Tab without Ctrl is passed on
        {'?', 0, 1, false},  // swallowed
        {'x', 0, 1, false},  // a letter does not reach the key-in field
        {'x', 4, 1, false},       {'x', 8, 0, false},   {'5', 0, 0, false}, {0x1B, 0, 0, false},
        {kKeyPageUp, 0, 1, true}, {'q', 8, 0, false},  // levelling only without qualifier
    };
    for (const Case& c : cases) {
        Camera before;
        before.CopyFrom(activeCamera());
        EXPECT_EQ(KeyEvent(c.key, c.qualifier), c.used) << std::hex << c.key << " q" << c.qualifier;
        const CameraChange change = ChangeSince(before, activeCamera());
        const bool moved = change.forward != 0.0 || change.right != 0.0 || change.up != 0.0 ||
                           change.heading != 0.0 || change.pitch != 0.0;
        EXPECT_EQ(moved, c.moves) << std::hex << c.key << " q" << c.qualifier;
    }
    // Away from the tool settings window keys are not looked at.
    xenWindow_setInputFocusExt(xenWindow_viewWindowGet(kView), 1, 0, 0);
    EXPECT_EQ(KeyEvent('w', 0), 0);
}

TEST_F(KeyboardMonitorTest, KeyStepsThroughTheHostInputAndBindings) {
    navInfo().shiftKey = Fly;
    Camera before;
    before.CopyFrom(activeCamera());
    velahost::Key('w', 0);
    EXPECT_NEAR(ChangeSince(before, activeCamera()).forward, 134.1, 1e-6);
    before.CopyFrom(activeCamera());
    velahost::Key('W', 4);  // Shift: the fly binding
    EXPECT_NEAR(ChangeSince(before, activeCamera()).forward, 178.8, 1e-6);
    before.CopyFrom(activeCamera());
    velahost::Key(kKeyPageDown, 0);  // float down
    EXPECT_NEAR(ChangeSince(before, activeCamera()).up, -134.1, 1e-6);
    // The view shows the stepped camera.
    Camera shown;
    ASSERT_EQ(shown.ReadFromView(kView), 0);
    EXPECT_NEAR(shown.eye.x, activeCamera().eye.x, 1e-6);
    EXPECT_NEAR(shown.eye.z, activeCamera().eye.z, 1e-6);
}

TEST_F(KeyboardMonitorTest, SpeedKeys) {
    EXPECT_EQ(KeyEvent('+', 0), 1);
    EXPECT_NEAR(navInfo().keyWalkSpeed, 1.341 * 1.1, 1e-12);
    EXPECT_NEAR(navInfo().mouseWalkSpeed, 1.341 * 1.1, 1e-12);
    EXPECT_EQ(KeyEvent('_', 4), 1);  // Shift: the slide binding, the third speed
    EXPECT_NEAR(navInfo().keyMoveSpeed, 1.341 / 1.1, 1e-12);
    navInfo().flyForwardContinuously = true;
    EXPECT_EQ(KeyEvent('=', 0), 1);
    EXPECT_NEAR(navInfo().keyFlySpeed, 1.788 * 1.1, 1e-12);
}

TEST_F(KeyboardMonitorTest, ComboBoxLatch) {
    // The window holds only the three combo boxes of this case.
    velahost::CloseDialog();
    const ScreenRect window = [this] {
        ScreenRect r{};
        xenWindow_contentRectGetGlobal(&r, xenDialog_getWindow(toolSettings_));
        return r;
    }();
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_combo_items.rsc";
    std::ofstream(path) << R"({"itemLists": {"dilt:1": [
        {"type": "cmBx", "id": 0, "rect": [10, 10, 110, 30], "state": 16},
        {"type": "cmBx", "id": 1, "rect": [10, 40, 110, 60], "state": 48},
        {"type": "cmBx", "id": 5, "rect": [10, 70, 110, 90], "state": 16}]}})";
    RscFileHandle file = nullptr;
    ASSERT_EQ(xenResource_openFile(&file, path.c_str(), 0), XEN_SUCCESS);
    ASSERT_EQ(xenToolSettings_loadItems(file, XEN_RTYPE_ITEMLIST, 1), XEN_SUCCESS);
    const auto press = [&](int x, int y, int action) {
        XenInputEvent e{XEN_INPUT_BUTTON, action,        2, 0, 0, xenDialog_getWindow(toolSettings_),
                        window.left + x,  window.top + y};
        return KeyboardMonitor(&e);
    };
    struct Case {
        int x, y, action;
        bool latches;
    };
    const Case cases[] = {
        {50, 20, XEN_ACTION_DATA, true},      // on combo box 0
        {10, 10, XEN_ACTION_DATA_ALT, true},  // its corner, with the other data action
        {110, 20, XEN_ACTION_DATA, false},    // right edge is outside
        {50, 50, XEN_ACTION_DATA, false},     // combo box 1 has its pop-up open
        {50, 80, XEN_ACTION_DATA, false},     // id 5 is not a mode combo box
        {50, 20, XEN_ACTION_RESET, false},
    };
    for (const Case& c : cases) {
        navInfo().comboLatch = false;
        EXPECT_EQ(press(c.x, c.y, c.action), 0);
        EXPECT_EQ(navInfo().comboLatch, c.latches) << c.x << "," << c.y << " action " << c.action;
    }
    // While latched keys do not navigate; Escape passes on and clears the latch.
    navInfo().comboLatch = true;
    Camera before;
    before.CopyFrom(activeCamera());
    EXPECT_EQ(KeyEvent('w', 0), 0);
    ExpectSameCamera(before, activeCamera());
    EXPECT_EQ(KeyEvent(0x1B, 0), 0);
    EXPECT_FALSE(navInfo().comboLatch);
    EXPECT_EQ(KeyEvent('w', 0), 1);
    EXPECT_GT(ChangeSince(before, activeCamera()).forward, 0.0);
    // Without a valid camera view a press does not latch.
    activeCamera().viewNumber = 8;
    EXPECT_EQ(press(50, 20, XEN_ACTION_DATA), 0);
    EXPECT_FALSE(navInfo().comboLatch);
    activeCamera().viewNumber = kView;
    xenToolSettings_freeItems();
    xenResource_closeFile(file);
    std::remove(path.c_str());
}

TEST_F(KeyboardMonitorTest, LevellingOneStageAtATime) {
    PlaceCamera({3000.0, 6600.0, kEye}, 30.0, 20.0);
    activeCamera().SetRoll(10.0);
    struct Stage {
        double roll, pitch, heading;
    };
    const Stage stages[] = {
        {0.0, 20.0, 30.0},  // roll first
        {0.0, 0.0, 30.0},   // then pitch
        {0.0, 0.0, 0.0},    // then heading
        {0.0, 0.0, 0.0},    // level: nothing more
    };
    for (const Stage& s : stages) {
        EXPECT_EQ(KeyEvent('q', 0), 1);
        EXPECT_NEAR(activeCamera().roll, s.roll, 1e-9);
        EXPECT_NEAR(activeCamera().pitch, s.pitch, 1e-9);
        EXPECT_NEAR(activeCamera().heading, s.heading, 1e-9);
    }
    // Looking straight down: heading first, then pitch.
    PlaceCamera({3000.0, 6600.0, kEye}, 0.0, -90.0);
    activeCamera().SetOrientation(-90.0, 40.0, -90.0, 40.0, true);
    ASSERT_NEAR(activeCamera().heading, 40.0, 1e-9);
    EXPECT_EQ(KeyEvent(kKeyHome, 0), 1);
    EXPECT_NEAR(activeCamera().heading, 0.0, 1e-9);
    EXPECT_NEAR(activeCamera().pitch, -90.0, 1e-9);
    EXPECT_EQ(KeyEvent('U', 0), 1);
    EXPECT_NEAR(activeCamera().pitch, 0.0, 1e-9);
}

}  // namespace
