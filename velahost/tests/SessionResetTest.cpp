// A new session starts as the first one did: whatever a session left in the host (the cursor,
// drawing aids, view commands, queued key-ins, monitors, the state blocks plug-ins read) is gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "velahost/HostSession.h"
#include "velahost/ViewManager.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

namespace {

// Shared by the three callbacks below, so a case only asks whether any callback left behind still
// ran.
int g_calls = 0;
void CountView(int) {
    ++g_calls;
}
void CountPoint(const DPoint3d*, int) {
    ++g_calls;
}
int CountInput(const XenInputEvent*) {
    ++g_calls;
    return 0;
}

// The counter is cleared last, so a callback that runs while the old session is being ended does
// not count against the new one.
void NewSession() {
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    g_calls = 0;
}

// Counts by the start of the text, as the rest of such a message names the command.
int UnknownCommandMessages() {
    int n = 0;
    for (const velahost::SessionMessage& m : velahost::Messages())
        if (m.text.rfind("Unknown command", 0) == 0) ++n;
    return n;
}

// Every case pairs an action that changes the host with a check that holds only in a new session.
// To cover another piece of host state, add a case to the table; the loop below needs no change.
TEST(SessionResetTest, ANewSessionKeepsNothingOfTheLastOne) {
    struct Case {
        const char* what;
        std::function<void()> leave;  // what a session leaves behind
        std::function<bool()> fresh;  // true in a new session
    };
    const Case cases[] = {
        {"the physical cursor", [] { SetCursorPos(300, 200); },
         [] {
             // Starting at -1 makes the check fail if GetCursorPos leaves the point unset, which
             // zeros would hide.
             POINT p{-1, -1};
             return GetCursorPos(&p) && p.x == 0 && p.y == 0;
         }},
        {"a tentative point", [] { ASSERT_EQ(velahost::Tentative(0, 100, 100), XEN_SUCCESS); },
         [] { return !xenTentPoint_isActive(); }},
        {"snap and the ruler switched off",
         [] {
             xenMagnet_enableSnap(0);
             xenRuler_setEnabledState(0);
         },
         [] { return xenMagnet_isSnapEnabled() && xenRuler_isEnabled(); }},
        {"the cursor shape", [] { SetCursor(LoadCursorA(nullptr, "cross")); },
         [] { return SetCursor(nullptr) == nullptr; }},
        {"a view command", [] { xenState_startViewCommand(CountView, 0, 0); },
         [] {
             // A view command that survived would be called for this click and raise g_calls.
             velahost::DataButton(0, 100, 100, 0);
             return g_calls == 0;
         }},
        {"an input generator",
         [] {
             xenState_startInputGenerator();
             // The function is passed under one general type, so the cast has to be undone by the
             // host according to the event number given here.
             xenState_setFunction(1, reinterpret_cast<XenGenericFunc>(CountPoint));
         },
         [] {
             velahost::DataButton(0, 100, 100, 0);
             return g_calls == 0;
         }},
        {"an input monitor", [] { xenInput_setMonitorFunction(2, CountInput); },
         [] {
             // Both a key and a click are sent, so a monitor left behind is noticed on either kind
             // of input.
             velahost::Key('a', 0);
             velahost::DataButton(0, 100, 100, 0);
             return g_calls == 0;
         }},
        {"a queued key-in", [] { xenDialog_cmdNumberQueue(1, 0x7E570001, "", 0); },
         [] {
             // This command is unknown too and gives one message of its own. A key-in still in the
             // queue would add a second, hence exactly 1.
             velahost::RunCommand(0x7E570002, "");  // runs the queue after it
             return UnknownCommandMessages() == 1;
         }},
        {"the input focus",
         [] {
             // The motion goes first because the focus call takes the window under the cursor from
             // statedataP.
             velahost::Motion(0, 10, 10, 0);
             xenWindow_setInputFocusExt(statedataP->cursorWindow, 1, 0, 0);
         },
         [] { return xenWindow_getInputFocus() == nullptr; }},
        {"a tool tip",
         [] { IViewManager::GetManager().ShowToolTip(&g_calls, L"tip", 0, 0, nullptr, 0, 0, 0, 0, 0); },
         [] { return IViewManager::GetManager().GetToolTipOwner() == nullptr; }},
        {"the state blocks",
         [] {
             xnDialogStateP->lensAngle = 35.0;
             xnDialogStateP->lensKind = 3;
             tcbP->refreshFlags = 0x200;
             *xenCommandNumberP = 7;
             userPrefsP->dragThresholdKind = 2;
             statedataP->qualifierMask = XEN_QUALIFIER_CTRL;
         },
         [] {
             // A new session does not mean all zero: toolTipDelay must be back at its default of
             // 3.
             return xnDialogStateP->lensAngle == 0.0 && xnDialogStateP->lensKind == 0 &&
                    tcbP->refreshFlags == 0 && *xenCommandNumberP == 0 &&
                    userPrefsP->dragThresholdKind == 0 && userPrefsP->toolTipDelay == 3 &&
                    statedataP->qualifierMask == 0;
         }},
        {"the clock and the messages",
         [] {
             // The clock of a new session starts at 3600000, not at 0, and the unknown command is
             // there to leave a message.
             velahost::Advance(5000);
             velahost::RunCommand(0x7E570003, "");
         },
         [] { return velahost::Now() == 3600000u && velahost::Messages().empty(); }},
    };
    for (const Case& c : cases) {
        // The check is first run in a session where nothing was left, to prove that it can pass.
        // Some checks click, run commands or set the cursor themselves, so another new session
        // follows before the change is made.
        NewSession();
        ASSERT_TRUE(c.fresh()) << c.what << " in the first session";
        NewSession();
        c.leave();
        NewSession();
        EXPECT_TRUE(c.fresh()) << c.what << " survived the reset";
    }
    // The last check may have changed the host as well, so tests that follow in this process get a
    // reset one.
    velahost::ResetSession();
}

}  // namespace
