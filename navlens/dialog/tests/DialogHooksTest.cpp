// Hooks of the tool settings dialog called with the host's message record, and the section
// layout rule of the real plug-in in the host where a user cannot reach it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "camera/Camera.h"
#include "dialog/DialogHooks.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "editing/EditorFlags.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "testing/PluginSession.h"
#include "velahost/DialogSession.h"
#include "velahost/HostSession.h"
#include "velahost/XenDialog.h"

namespace {

// Fills message records by hand and passes them straight to the dialog's hooks, then checks the
// record's handled mark and the shared objects the hooks write: the navigation settings, the two
// editors and the active camera. Those objects outlive a test, so the editor and camera tests put
// back what they change. The section layout test instead loads the built plug-in into a fresh host
// session, presses section buttons and compares item rectangles before and after.
DialogItemMessage Message(int type, int changed, uint32_t itemType = XEN_ITEM_TOGGLEBUTTON, int id = 0) {
    DialogItemMessage m{};
    m.messageType = type;
    m.changed = changed;
    m.itemType = itemType;
    m.itemId = id;
    return m;
}

TEST(DialogHooksTest, OptionTogglesActOnlyOnAChangedState) {
    struct Case {
        DialogHookFunc hook;
        unsigned bit;
        bool NavInfo::*member;
    };
    const Case cases[] = {
        {CollisionHook, GuiFlags::kCollision, &NavInfo::collision},
        {ContinuousHook, GuiFlags::kContinuous, &NavInfo::continuous},
        {EditCameraHook, GuiFlags::kEditCamera, &NavInfo::editcamera},
        {AccelerateHook, GuiFlags::kAccelerate, &NavInfo::accelerate},
        {CenterAnchorHook, GuiFlags::kCenterAnchor, &NavInfo::centerAnchor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        // The member starts out opposite to the flag bit, so a hook that copied the bit in spite
        // of changed being 0 would show at once.
        navInfo().*c.member = false;
        g_guiItemsData().flags |= c.bit;
        DialogItemMessage m = Message(71, 0);
        c.hook(&m);
        EXPECT_EQ(m.handled, 1);
        EXPECT_FALSE(navInfo().*c.member) << "no change: nothing done";
        m = Message(71, 1);
        c.hook(&m);
        EXPECT_TRUE(navInfo().*c.member);
        // The flag word is the source and the member the copy: the same record, still marked as
        // changed, now has to carry a cleared bit over.
        g_guiItemsData().flags &= ~c.bit;
        c.hook(&m);
        EXPECT_FALSE(navInfo().*c.member);
        // A new record is needed here, because the old one still has handled at 1 from the calls
        // before.
        m = Message(55, 1);
        c.hook(&m);
        EXPECT_EQ(m.handled, 0) << "not one of its messages";
    }
}

TEST(DialogHooksTest, EditorHooksSetTheEditorsFields) {
    const unsigned saved = g_guiItemsData().flags;
    // Live update starts cleared and the mode field holds 7, while the other flags keep their
    // values, so the results below can come from these two settings alone.
    g_guiItemsData().flags =
        (saved & ~(GuiFlags::kLiveUpdate | GuiFlags::kEditModeMask)) | (7u << GuiFlags::kEditModeShift);
    DialogItemMessage m = Message(71, 1);
    LiveUpdateHook(&m);
    EXPECT_EQ(handleEditor().liveUpdate, 0);
    // One flag feeds two editors: live update of the handle editor and continuous edit of the view
    // editor have to change together.
    EXPECT_EQ(viewEditor().continuousEdit, 0);
    m = Message(71, 1, XEN_ITEM_OPTIONBUTTON, 59);
    EditModeHook(&m);
    EXPECT_EQ(viewEditor().editMode, 7);
    g_guiItemsData().flags |= GuiFlags::kLiveUpdate | GuiFlags::kRotateAboutFocus;
    m = Message(71, 1);
    LiveUpdateHook(&m);
    RotateAboutFocusHook(&m);
    EXPECT_EQ(handleEditor().liveUpdate, 1);
    EXPECT_EQ(viewEditor().continuousEdit, 1);
    EXPECT_EQ(handleEditor().rotateAboutFocus, 1);
    EXPECT_EQ(viewEditor().rotateAboutFocus, 1);
    // The editors hold their own copies of the flags, so putting back the flag word alone would
    // leave the values of this test in them.
    g_guiItemsData().flags = saved;
    ApplyEditorFlags(saved);
}

TEST(DialogHooksTest, ComboPopupKeepsTheLatchOfBeforeThePopup) {
    navInfo().comboLatch = false;
    DialogItemMessage m = Message(60, 0, XEN_ITEM_COMBOBOX, 1);
    ComboPopupHook(&m);
    EXPECT_TRUE(navInfo().comboLatch);
    m = Message(61, 0, XEN_ITEM_COMBOBOX, 1);
    // Message 60 sets the latch and 61 brings back the state before it, here false; the mode
    // combo's hook has to keep to the same pairing.
    ComboPopupHook(&m);
    EXPECT_FALSE(navInfo().comboLatch);
    m = Message(60, 0, XEN_ITEM_COMBOBOX, 1);
    m.value = 2;
    ModeComboHook(&m);
    EXPECT_TRUE(navInfo().comboLatch) << "a pop-up opened by the user latches";
    m = Message(61, 0, XEN_ITEM_COMBOBOX, 1);
    ModeComboHook(&m);
    EXPECT_FALSE(navInfo().comboLatch);
}

TEST(DialogHooksTest, LensAnglesOfACameraWithoutWindowHeightTakeAnAspectOfOne) {
    Camera saved;
    saved.CopyFrom(activeCamera());
    activeCamera().Reset();
    activeCamera().viewNumber = 8;  // not shown: nothing is applied
    activeCamera().eye = {0, 0, 0};
    activeCamera().focus = {10, 0, 0};
    activeCamera().halfWidth = 5;
    // Width over height would divide by zero here. With an aspect of one, the 60 degree lens gives
    // 60 degrees vertically and equal half sizes.
    activeCamera().halfHeight = 0;
    g_guiItemsData().lensAngle = 60.0;
    DialogItemMessage m = Message(71, 1, XEN_ITEM_TEXT, 11);
    LensAngleHook(&m);
    EXPECT_NEAR(g_guiItemsData().verticalLensAngle, 60.0, 1e-9);
    EXPECT_NEAR(activeCamera().halfHeight, activeCamera().halfWidth, 1e-9);
    EXPECT_TRUE(std::isfinite(activeCamera().halfHeight));
    activeCamera().CopyFrom(saved);
}

class SectionLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        std::string error;
        ASSERT_EQ(velahost::LoadScene(navlens::testing::kScenePath, &error), XEN_SUCCESS) << error;
        // The process id keeps the preference files of test programs running side by side apart.
        // Deleting the file before the plug-in loads lets each test start without stored settings.
        prefs = (std::filesystem::temp_directory_path() / ("navlens-sections-" + std::to_string(::getpid())))
                    .string();
        std::filesystem::remove(prefs);
        velahost::SetPreferenceFile(prefs);
        ASSERT_EQ(velahost::LoadPlugin(navlens::testing::kPluginPath, "", &error), XEN_SUCCESS) << error;
        ASSERT_EQ(velahost::OpenDialog(1), XEN_SUCCESS);
        dialog = xenToolSettings_get();
    }
    void TearDown() override {
        velahost::ResetSession();
        std::filesystem::remove(prefs);
    }
    ScreenRect Rect(int id) {
        ScreenRect r{};
        xenDialog_itemGetRect(xenDialog_itemGetByTypeAndId(dialog, XEN_ITEM_ITEMCOMMAND, id, 0), &r);
        return r;
    }
    std::string prefs;
    DialogBoxP dialog = nullptr;
};

TEST_F(SectionLayoutTest, ClosingMovesUpOnlyWhenTheGapIsAtLeastTwoFontHeights) {
    // The dialog opens with the section buttons shown and section 1 open.
    const int fh = xenDialog_getFontHeight(dialog);
    ASSERT_EQ(Rect(27).top - Rect(31).bottom, 6 * fh + 4);
    // Squeeze the gap below section 1 to just under two font heights: closing leaves the items.
    for (int id : {27, 32}) {
        ScreenRect r = Rect(id);
        // With a font height of 14 the gap shrinks from 88 to 27, one less than the 28 needed for
        // moving up. Buttons 27 and 32 share one place, so both are moved.
        const int dy = Rect(31).bottom + 2 * fh - 1 - r.top;
        r.top += dy;
        r.bottom += dy;
        xenDialog_itemSetRect(xenDialog_itemGetByTypeAndId(dialog, XEN_ITEM_ITEMCOMMAND, id, 0), &r);
    }
    const int squeezed = Rect(27).top;
    ASSERT_EQ(velahost::DialogPress("iCmd", 31), XEN_SUCCESS);
    EXPECT_EQ(Rect(27).top, squeezed);
    EXPECT_TRUE(Rect(26).top == Rect(31).top);
    // Opened again, the section has its full height below it and closes.
    ASSERT_EQ(velahost::DialogPress("iCmd", 26), XEN_SUCCESS);
    const int reopened = Rect(27).top;
    // Opening adds 84 to the squeezed gap of 27. The resulting 111 is above the limit of 28, so
    // the next closing takes the 84 away again.
    EXPECT_EQ(reopened, squeezed + 6 * fh) << "opening a closed layout moves down";
    ASSERT_EQ(velahost::DialogPress("iCmd", 31), XEN_SUCCESS);
    EXPECT_EQ(Rect(27).top, squeezed);
}

}  // namespace
