// Snapping and the Ruler switched off around camera edits and back on, never twice.
#include "camera/DrawingAids.h"
#include "camera/tests/HostViewsFixture.h"
#include "velahost/XenDialog.h"
#include "velahost/XenState.h"

namespace {

class DrawingAidsTest : public HostViewsFixture {
  protected:
    void SetUp() override {
        HostViewsFixture::SetUp();
        aidsSuspended() = false;
        xenMagnet_enableSnap(1);
        xenRuler_setEnabledState(1);
    }
    void TearDown() override {
        aidsSuspended() = false;
        HostViewsFixture::TearDown();
    }
};

TEST_F(DrawingAidsTest, SuspendAndRestoreSwitchOnce) {
    SuspendAids();
    EXPECT_TRUE(aidsSuspended());
    EXPECT_FALSE(xenMagnet_isSnapEnabled());
    EXPECT_FALSE(xenRuler_isEnabled());
    WindowHandle settings = xenDialog_getWindow(xenToolSettings_get());
    EXPECT_TRUE(xenWindow_isVisible(settings)) << "tool settings shown";
    EXPECT_EQ(xenWindow_getInputFocus(), settings);

    // Switched on by the user meanwhile: a second suspend leaves them alone.
    xenMagnet_suspend(0);
    xenMagnet_enableSnap(1);
    xenRuler_setEnabledState(1);
    SuspendAids();
    EXPECT_TRUE(xenMagnet_isSnapEnabled());
    EXPECT_TRUE(xenRuler_isEnabled());

    xenMagnet_enableSnap(0);
    xenRuler_setEnabledState(0);
    RestoreAids();
    EXPECT_FALSE(aidsSuspended());
    EXPECT_TRUE(xenMagnet_isSnapEnabled());
    EXPECT_TRUE(xenRuler_isEnabled());

    // A restore without a suspend changes nothing.
    xenMagnet_enableSnap(0);
    xenRuler_setEnabledState(0);
    RestoreAids();
    EXPECT_FALSE(xenMagnet_isSnapEnabled());
    EXPECT_FALSE(xenRuler_isEnabled());
}

}  // namespace
