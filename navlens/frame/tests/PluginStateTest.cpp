// The plug-in state's life in the host: XenMain starts a session on a fresh state and the unload
// ends it, so nothing one session left in its parts reaches the next.
#include <gtest/gtest.h>

#include "camera/Camera.h"
#include "frame/PluginFrame.h"
#include "navigation/MouseFilter.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/PluginState.h"
#include "testing/PluginSession.h"
#include "tools/CommandSupport.h"

namespace {

using navlens::testing::PluginSession;

// What a session may leave in the parts: a camera view, a latched combo box, a drag, a budget, the
// aids suspended, a projection waiting for its view.
void LeaveMarks() {
    activeCamera().viewNumber = 2;
    navInfo().comboLatch = true;
    navInfo().speedFactor = 0.25;
    mouseFilterState().dragTravel = 77;
    dynamicBudget() = 27;
    aidsSuspended() = true;
    dialogLatches().savedComboLatch = true;
    pendingProjection().values = 2;
}

void ExpectNoMarks() {
    EXPECT_EQ(activeCamera().viewNumber, Camera().viewNumber);
    EXPECT_FALSE(navInfo().comboLatch);
    EXPECT_EQ(navInfo().speedFactor, 1.0);
    EXPECT_EQ(mouseFilterState().dragTravel, 0);
    EXPECT_EQ(dynamicBudget(), 0);
    EXPECT_FALSE(aidsSuspended());
    EXPECT_FALSE(dialogLatches().savedComboLatch);
    EXPECT_EQ(pendingProjection().values, 0);
}

class PluginStateTest : public PluginSession {};

TEST_F(PluginStateTest, XenMainStartsFromAFreshState) {
    LeaveMarks();
    char name[] = "navlens";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(XenMain(1, argv), XEN_SUCCESS);
    ExpectNoMarks();
    // The record the dialog reads is the new state's, as XenMain publishes it.
    EXPECT_EQ(g_guiItemsData().view, 8);
}

TEST_F(PluginStateTest, TheUnloadEndsTheState) {
    LeaveMarks();
    ASSERT_EQ(velahost::UnloadPlugin(navlens::testing::kPluginName), XEN_SUCCESS);
    ExpectNoMarks();
}

}  // namespace
