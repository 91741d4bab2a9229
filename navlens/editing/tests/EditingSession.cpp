#include "EditingSession.h"

#include <cmath>

#include "camera/DrawingAids.h"
#include "frame/Commands.h"
#include "frame/EditorFlags.h"
#include "frame/GuiItemsData.h"
#include "velahost/DialogSession.h"
#include "velahost/Tools.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

extern "C" int XenMain(int argc, char* argv[]);

extern "C" int XenDescribeState(const char* topic, char* out, int size);

namespace {

void ResetEditors() {
    CameraHandleEditor& h = handleEditor();
    h.hoveredHandle = h.restCount = h.dragHandle = h.dragging = 0;
    h.ringStartAngle = h.ringSweep = 0.0;
    h.startCamera.Reset();
    h.inDynamics = false;
    h.updateState = 1;
    h.camera = nullptr;
    h.monitor = nullptr;
    h.handles.clear();
    CameraViewEditor& v = viewEditor();
    v.dragging = 0;
    v.dragStartViewPoint = DPoint3d{};
    v.stepAngle = 5.0;
    v.stepDistance = 0.0;
    v.startCamera.Reset();
    v.inDynamics = false;
    v.updateState = 1;
    v.camera = nullptr;
    v.monitor = nullptr;
}

}  // namespace

void EditingSession::SetUp() {
    velahost::ResetSession();
    std::string error;
    ASSERT_EQ(velahost::LoadScene(SCENE_PATH, &error), XEN_SUCCESS) << error;
    ASSERT_EQ(velahost::AttachTestPlugin("libnavlens", NAVLENS_RSC_PATH), XEN_SUCCESS);
    // The plug-in entered and its tool settings window open, as a user edits a camera.
    ASSERT_EQ(XenMain(0, nullptr), XEN_SUCCESS);
    ASSERT_EQ(velahost::OpenDialog(1), XEN_SUCCESS);
    g_guiItemsData() = GuiItemsData{};
    g_guiItemsData().view = XEN_NO_VIEW;
    activeCamera().Reset();
    ResetEditors();
    aidsSuspended() = false;
    xenRuler_setEnabledState(0);
    xenRuler_setEnabledState(1);
    xenMagnet_clear();
    SetFlags();
}

void EditingSession::TearDown() {
    xenState_startDefaultCommand();
    velahost::ResetSession();
    ResetEditors();
    activeCamera().Reset();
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
    velahost::DataButton(view, 200, 150, 0);
    ASSERT_EQ(activeCamera().viewNumber, view);
}

std::pair<int, int> EditingSession::Pixel(int view, const DPoint3d& point) {
    double x = 0, y = 0;
    EXPECT_TRUE(velahost::PointToViewPixel(view, point, &x, &y, nullptr))
        << "view " << view << ": " << point.x << ", " << point.y << ", " << point.z;
    EXPECT_TRUE(x >= 0 && x < 400 && y >= 0 && y < 300) << x << ", " << y;
    return {int(std::lround(x)), int(std::lround(y))};
}

DPoint3d EditingSession::HandlePoint(int h) {
    DPoint3d p{};
    activeCamera().GetHandlePoint(&p, h);
    return p;
}

int EditingSession::CountMessages(const std::string& field, const std::string& text) {
    int n = 0;
    for (const velahost::SessionMessage& m : velahost::Messages()) n += m.field == field && m.text == text;
    return n;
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
    return XenDescribeState("editing", text, sizeof(text)) >= 0 ? std::string(text) : std::string();
}
