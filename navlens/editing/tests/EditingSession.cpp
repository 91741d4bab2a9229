/*
 * Brings each editing test to the same starting state and drives the camera edit tool through
 * simulated host input. SetUp resets the published settings before SetFlags writes the flags into
 * them. EditView starts the tool and selects its view; Pixel and HandlePoint then turn camera
 * geometry into cursor positions.
 */
#include "EditingSession.h"

#include <cmath>

#include "camera/DrawingAids.h"
#include "editing/EditorFlags.h"
#include "state/GuiItemsData.h"
#include "tools/Commands.h"
#include "velahost/DialogSession.h"
#include "velahost/Tools.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

extern "C" int XenDescribeState(const char* topic, char* out, int size);

void EditingSession::SetUp() {
    ASSERT_NO_FATAL_FAILURE(PluginSession::SetUp());
    g_guiItemsData() = GuiItemsData{};
    // With a view still selected, an empty key-in would take that view at once instead of waiting
    // for a press.
    g_guiItemsData().view = XEN_NO_VIEW;
    xenRuler_setEnabledState(0);
    xenRuler_setEnabledState(1);
    xenMagnet_clear();
    SetFlags();
}

void EditingSession::SetFlags(uint32_t extra, int editMode) {
    uint32_t flags = GuiFlags::kShowCameraHandles | GuiFlags::kLiveUpdate | extra;
    flags = (flags & ~GuiFlags::kEditModeMask) | (uint32_t(editMode) << GuiFlags::kEditModeShift);
    g_guiItemsData().flags = flags;
    ApplyEditorFlags(flags);
}

void EditingSession::CameraEdit(const std::string& arguments) {
    StartCameraEditTool(arguments.c_str());
}

void EditingSession::EditView(int view) {
    CameraEdit("");
    // This press only selects the view; starting a drag takes another one.
    velahost::DataButton(view, 200, 150, 0);
    ASSERT_EQ(activeCamera().viewNumber, view);
}

std::pair<int, int> EditingSession::Pixel(int view, const DPoint3d& point) {
    double x = 0, y = 0;
    EXPECT_TRUE(velahost::PointToViewPixel(view, point, &x, &y, nullptr))
        << "view " << view << ": " << point.x << ", " << point.y << ", " << point.z;
    EXPECT_TRUE(x >= 0 && x < 400 && y >= 0 && y < 300) << x << ", " << y;
    // Rounding leaves the cursor up to half a pixel off on each axis, 30 design units at 60 per
    // pixel, so exact checks need the point under the cursor.
    return {int(std::lround(x)), int(std::lround(y))};
}

DPoint3d EditingSession::HandlePoint(int h) {
    DPoint3d p{};
    activeCamera().GetHandlePoint(&p, h);
    return p;
}

void EditingSession::SetClip(int view, double front, double back) {
    ASSERT_EQ(xenView_setCameraParameters(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &front, &back,
                                          view),
              XEN_SUCCESS);
    if (activeCamera().viewNumber == view) {
        ASSERT_EQ(activeCamera().ReadFromView(view), 0);
    }
}

std::string EditingStateJson() {
    char text[16384];
    // A negative result from the plug-in gives an empty string.
    return XenDescribeState("editing", text, sizeof(text)) >= 0 ? std::string(text) : std::string();
}
