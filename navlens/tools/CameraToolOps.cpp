/*
 * Shared steps of the camera tools, which keep activeCamera, the published settings, the dialog
 * and the view editor in agreement. SelectCameraView is the central path: it loads a view's
 * camera, brings the dialog items into line and ends with RepairStepValues. The tools call
 * GetToolDataPoint to turn an event into a design point, and RestartCameraToolIfActive when they
 * end.
 */
#include "tools/CameraToolOps.h"

#include "camera/Camera.h"
#include "camera/PublishCamera.h"
#include "camera/VectorOps.h"
#include "camera/ViewHelpers.h"
#include "editing/CameraViewEditor.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/ResourceIds.h"
#include "tools/ManipulateeCameraTool.h"
#include "velahost/ViewManager.h"
#include "velahost/XenDialog.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

namespace {

// Given in master units and converted to the model's design units before it is compared with a
// step.
constexpr double kMinStepMaster = 0.0001;
constexpr double kMinStepAngle = 0.01;
constexpr double kMaxStepAngle = 45.0;
constexpr double kDefaultStepAngle = 5.0;

}  // namespace

// The order matters: the camera is read before it is published, and the step values come last
// because their repair measures the eye-focus distance of the camera just read. Passing
// XEN_NO_VIEW disables the view and camera items and leaves the step values alone.
void SelectCameraView(int view) {
    g_guiItemsData().view = view;
    activeCamera().ReadFromView(view);
    PublishCamera(&activeCamera(), true);
    IViewManager::GetManager().SetNeedsRefreshOnAllViewports();
    bool hasView = view < XEN_NO_VIEW;
    xenDialog_synonymsEnable(nullptr, DialogItems::kViewSynonyms, hasView);
    xenDialog_synonymsEnable(nullptr, DialogItems::kCameraSynonyms, hasView);
    DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
    if (dialog) xenDialog_itemSynch(dialog, XEN_ITEM_OPTIONBUTTON, DialogItems::kProjectionOption);
    // The flag is brought up to date before the toggle is synchronized, so that the dialog shows
    // the new value.
    if (navInfo().accelerate)
        g_guiItemsData().flags |= GuiFlags::kAccelerate;
    else
        g_guiItemsData().flags &= ~GuiFlags::kAccelerate;
    if (dialog) xenDialog_itemSynch(dialog, XEN_ITEM_TOGGLEBUTTON, DialogItems::kAccelerateToggle);
    // Every camera tool edits with the step values, whichever tool chose the view.
    if (hasView) RepairStepValues(view);
}

// If the entry cannot be loaded, the prompt shown before stays.
void ShowToolPrompt(int n) {
    char text[256] = {};
    if (xenResource_loadFromStringList(text, sizeof(text), nullptr, kPromptList, n) == XEN_SUCCESS)
        xenOutput_prompt(text);
}

DPoint3d* GetToolDataPoint(DPoint3d* out, const OrbButtonEvent& event) {
    if (!out) return out;
    *out = event.GetPoint();
    // In these cases the event's point is taken exactly as it is, with no projection.
    if (xenTentPoint_isActive() ||
        xenState_setRulerContext(0, nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
        return out;
    DVec3d normal{};
    GetViewDirection(&normal, nullptr, nullptr, event.GetViewNum());
    DPoint3d projected = *out;
    // The projection works on a copy, so a failure leaves the event's point in the result.
    if (xenVec_projectPointToPlaneInView(&projected, &event.GetPoint(), &event.GetPoint(), &normal,
                                         event.GetViewNum()) == XEN_SUCCESS)
        *out = projected;
    return out;
}

// Without an active primitive tool the cast yields null and the answer is false.
bool IsCameraToolActive() {
    return dynamic_cast<ManipulateeCameraTool*>(OrbTool::GetActivePrimitiveTool()) != nullptr;
}

void RestartCameraToolIfActive() {
    if (IsCameraToolActive()) xenState_restartCurrentCommand();
}

// Reads the eye and focus from activeCamera, not from the view, so activeCamera must already hold
// that view's camera. The view only supplies the model for the unit conversion, with the active
// model as fallback.
void RepairStepValues(int view) {
    ModelRefP model = xenView_getRootModel(view);
    if (!model) model = xenModelRef_getActive();
    double minStep = 0.0;
    // If the conversion fails the limit becomes 0, and then only a negative step distance is
    // replaced.
    if (xenCnv_masterToUOR(&minStep, kMinStepMaster, model) != XEN_SUCCESS) minStep = 0.0;
    GuiItemsData& data = g_guiItemsData();
    // With eye and focus 8000 apart, a step that is too small becomes 800.
    if (minStep > data.stepDistance)
        data.stepDistance = 0.1 * navlens_vec::Distance(activeCamera().eye, activeCamera().focus);
    // Both limits are allowed values: 45 stays, while 50 or 0 becomes 5.
    if (data.stepAngle < kMinStepAngle || data.stepAngle > kMaxStepAngle) data.stepAngle = kDefaultStepAngle;
    // The editor gets its copies only after both repairs, and the dialog items are synchronized
    // last, so all show the same values.
    viewEditor().stepDistance = data.stepDistance;
    viewEditor().stepAngle = data.stepAngle;
    xenDialog_synonymsSynch(nullptr, DialogItems::kStepSynonyms);
}
