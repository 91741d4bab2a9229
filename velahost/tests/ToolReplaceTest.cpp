// Host behaviour the camera tools rely on: a replaced tool goes at once (and not in the middle of
// its own event), press and release apart, the tentative point, SetCursorPos, the Ruler's origin
// and the pre-update transient pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velahost/HostSession.h"
#include "velahost/Tools.h"
#include "velahost/ViewManager.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

namespace {

// Records what the host does to tools and transient handlers as an ordered list of strings, so
// that a test can compare whole sequences. PrimitiveTool adds an entry for the events it handles
// and for its own destruction, and keeps the last data point in g_lastPoint. PassRecorder keeps
// its own list of drawing passes. The tests install tools, send input through the host and then
// compare the log; the fixture empties it before each test, because it is global.
std::vector<std::string> g_log;
DPoint3d g_lastPoint{};

// Tools are created with new and handed over by InstallToolImplementation. From then on the host
// deletes them, which is why the tests contain no delete and why the destructor writes to the log.
class PrimitiveTool : public OrbPrimitiveTool {
  public:
    explicit PrimitiveTool(std::string name) : OrbPrimitiveTool(1, 0, 0), name_(std::move(name)) {}
    ~PrimitiveTool() override { g_log.push_back("~" + name_); }
    // The data button installs another tool, then still uses its own members.
    bool OnDataButton(const OrbButtonEvent& ev) override {
        g_log.push_back(name_ + " data kind " + std::to_string(ev.GetPointKind()));
        g_lastPoint = ev.GetPoint();
        if (replaceOnData) {
            // The successor's name gets a plus sign to tell the two apart in the log. Its
            // replaceOnData stays false, so it does not install yet another tool.
            auto* next = new PrimitiveTool(name_ + "+");
            next->InstallToolImplementation();
            // Reads name_ after the install, so the host must keep this tool alive until the
            // handler returns, even though it is no longer the active one.
            g_log.push_back(name_ + " after install");
        }
        return true;
    }
    bool OnDataButtonUp(const OrbButtonEvent&) override {
        g_log.push_back(name_ + " up");
        return true;
    }
    bool OnResetButton(const OrbButtonEvent*) override {
        g_log.push_back(name_ + " reset");
        return true;
    }
    bool OnModelMotion(const OrbButtonEvent&) override {
        g_log.push_back(name_ + " motion");
        return true;
    }
    bool replaceOnData = false;

  private:
    std::string name_;
};

class PassRecorder : public IViewTransients {
  public:
    // The draw purpose goes into the entry too, so a test sees both which pass ran and what it was
    // drawn for.
    void DrawTransients(ViewContext* context, bool isPreUpdate) override {
        passes.push_back(std::string(isPreUpdate ? "pre " : "post ") +
                         std::to_string(context->GetDrawPurpose()));
    }
    std::vector<std::string> passes;
};

class ToolReplaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        velahost::CreateEmptyModel(1000.0, true, true);
        // Cleared after the session reset, so that anything a tool logs while being released by
        // the reset is not counted.
        g_log.clear();
    }
    void TearDown() override { velahost::ResetSession(); }
};

TEST_F(ToolReplaceTest, AReplacedToolIsReleasedInsideTheInstallOfItsSuccessor) {
    auto* first = new PrimitiveTool("a");
    first->InstallToolImplementation();
    auto* second = new PrimitiveTool("b");
    second->InstallToolImplementation();
    g_log.push_back("installed b");
    // "~a" comes first: the old tool is destroyed before the install call returns, not at some
    // later event.
    EXPECT_EQ(g_log, (std::vector<std::string>{"~a", "installed b"}));
    EXPECT_EQ(OrbTool::GetActivePrimitiveTool(), second);
}

TEST_F(ToolReplaceTest, AToolReplacedDuringItsOwnEventLivesUntilItsHandlerReturns) {
    auto* first = new PrimitiveTool("a");
    first->replaceOnData = true;
    first->InstallToolImplementation();
    velahost::DataButton(1, 20, 20, 0);
    // DataButton is a press followed by a release. The press goes to a, which is destroyed once
    // its handler has returned, so the release already reaches the successor a+.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a data kind 0", "a after install", "~a", "a+ up"}));
}

TEST_F(ToolReplaceTest, PressAndReleaseApartAndTheTentativePoint) {
    (new PrimitiveTool("a"))->InstallToolImplementation();
    velahost::Press(1, 20, 20, velahost::kDataButton, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a data kind 0"}));
    velahost::Release(1, 20, 20, velahost::kDataButton, 0);
    velahost::Press(1, 20, 20, velahost::kResetButton, 0);
    velahost::Release(1, 20, 20, velahost::kResetButton, 0);
    // The tool does not override a handler for the release of the reset button, so that release
    // leaves no entry.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a data kind 0", "a up", "a reset"}));

    // The tentative point is placed in view 0 (plan) and reaches the next press as a point of
    // kind 2, which uses it up.
    g_log.clear();
    ASSERT_EQ(velahost::Tentative(0, 100, 100), XEN_SUCCESS);
    EXPECT_TRUE(xenTentPoint_isActive());
    DPoint3d snapped;
    ASSERT_EQ(xenSnap_getPoint(&snapped), XEN_SUCCESS);
    // The click is made in view 1 at pixel (20, 20), yet its point must be the one snapped in view
    // 0.
    velahost::DataButton(1, 20, 20, 0);
    EXPECT_EQ(g_lastPoint.x, snapped.x);
    EXPECT_EQ(g_lastPoint.z, snapped.z);
    EXPECT_FALSE(xenTentPoint_isActive());
    velahost::DataButton(1, 20, 20, 0);
    // Two clicks give four entries. Those at 1 and 3 are releases, so the presses are at 0 and 2,
    // and only the first has kind 2.
    ASSERT_EQ(g_log.size(), 4u);
    EXPECT_EQ(g_log[0], "a data kind 2");
    EXPECT_EQ(g_log[2], "a data kind 0");
    EXPECT_EQ(velahost::Tentative(9, 1, 1), XEN_ERROR);
}

TEST_F(ToolReplaceTest, SetCursorPosMovesTheCursorStateAndQueuesTheMotion) {
    (new PrimitiveTool("a"))->InstallToolImplementation();
    ScreenRect r;
    ASSERT_EQ(xenWindow_contentRectGetGlobal(&r, xenWindow_viewWindowGet(2)), XEN_SUCCESS);
    // The position takes effect at once in GetCursorPos and statedataP, while the motion event
    // waits in the queue and reaches the tool only through DispatchMessages.
    SetCursorPos(r.left + 50, r.top + 60);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, r.left + 50);
    EXPECT_EQ(statedataP->cursorX, r.left + 50);
    EXPECT_EQ(statedataP->cursorY, r.top + 60);
    EXPECT_EQ(statedataP->cursorWindow, xenWindow_viewWindowGet(2));
    MSG m;
    // PM_NOREMOVE keeps the motion queued for the dispatch below.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
    EXPECT_EQ(m.pt.x, r.left + 50);
    velahost::DispatchMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a motion"}));
}

TEST_F(ToolReplaceTest, SwitchingTheRulerOffClearsItsOrigin) {
    const DPoint3d origin{1, 2, 3};
    xenRuler_setEnabledState(1);
    xenState_setRulerContext(22, &origin, nullptr, nullptr, nullptr, nullptr);
    // With 0 and null pointers the call sets nothing and serves as a query: a result other than 0
    // means an origin is set.
    EXPECT_NE(xenState_setRulerContext(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    xenRuler_setEnabledState(0);
    // Switched on again, so that the 0 below comes from the cleared origin and not from the ruler
    // being off.
    xenRuler_setEnabledState(1);
    EXPECT_EQ(xenState_setRulerContext(0, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ToolReplaceTest, TransientHandlersGetAPreUpdatePassBeforeTheModel) {
    PassRecorder recorder;
    IViewManager::GetManager().AddViewTransientHandler(&recorder);
    IViewManager::GetManager().UpdateView(IViewManager::GetManager().GetViewport(1), 0, 1, FullUpdateInfo{});
    IViewManager::GetManager().DropViewTransientHandler(&recorder);
    // Both passes belong to one update and carry the same draw purpose; only the flag tells them
    // apart.
    EXPECT_EQ(recorder.passes, (std::vector<std::string>{"pre 32", "post 32"}));
}

}  // namespace
