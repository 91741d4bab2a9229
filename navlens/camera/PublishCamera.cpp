/*
 * Copies a camera into the settings record and brings the dialog up to date from it. PublishCamera
 * fills the record first, then synchronises the items, calling RefreshLensState on the way so that
 * the lens items have current values. The lens state comes from the host's view rather than from
 * the camera passed in, so the camera must already have been written to its view.
 */
#include "camera/PublishCamera.h"

#include <cmath>

#include "camera/Camera.h"
#include "camera/VectorOps.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "velahost/XenDialog.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

using namespace navlens_vec;

namespace {

constexpr int kNormalLens = 3;
constexpr int kCustomLens = 7;

}  // namespace

// Tries the lenses in index order and returns the first match, even if a later one is closer. The
// host gives angles in radians, hence the conversion; a lens that cannot be read is passed over.
int MatchingStandardLens(double degrees) {
    for (int k = 0; k < XEN_STANDARD_LENSES; ++k) {
        double a = 0.0, length = 0.0;
        if (xenView_getStandardCameraLens(&a, &length, k) == XEN_SUCCESS &&
            std::fabs(a * kDegPerRad - degrees) <= 0.1)
            return k;
    }
    return kCustomLens;
}

void RefreshLensState(int view) {
    DialogState* state = xnDialogStateP;
    if (xenView_getDisplayControl(XEN_DISPLAY_CAMERA, view) == 1) {
        double angle = 0.0, length = 0.0;
        if (xenView_getCamera(&angle, &length, view) == XEN_SUCCESS) {
            // The lens length on the 42.4 unit frame, as the standard lenses and the dialog's
            // lens text count it (the host's focal length is the target distance).
            state->lensAngle = angle * kDegPerRad;
            state->lensLength = xenView_cameraLensLengthFromAngle(angle);
        }
        // Returns even when the camera could not be read; the angle and length then keep their
        // previous values.
        return;
    }
    state->lensKind = kNormalLens;
    double angle = 0.0, length = 0.0;
    if (xenView_getStandardCameraLens(&angle, &length, kNormalLens) == XEN_SUCCESS) {
        state->lensAngle = angle * kDegPerRad;
        state->lensLength = length;
    }
}

// The record is filled whether or not a dialog is open; only the synchronising part needs one.
void PublishCamera(const Camera* camera, bool synchronise) {
    if (!camera) return;
    GuiItemsData& data = g_guiItemsData();
    double focusDistance = Distance(camera->eye, camera->focus);
    data.eye = camera->eye;
    data.focus = camera->focus;
    data.projection = camera->projectionKind;
    data.focusDistance = focusDistance;
    data.heading = camera->heading;
    data.pitch = camera->pitch;
    data.roll = camera->roll;
    data.shiftHeading = camera->shiftHeading;
    data.shiftPitch = camera->shiftPitch;
    data.halfWidth = camera->halfWidth;
    data.halfHeight = camera->halfHeight;
    data.frontDistance = camera->frontDistance;
    data.frontFraction = camera->frontFraction;
    data.backDistance = camera->backDistance;
    data.backFraction = camera->backFraction;
    // The full angle is twice the half angle: half width 4 at distance 10 gives about 43.6
    // degrees, half height 3 about 33.4. Using atan2 avoids a division when eye and focus
    // coincide.
    data.lensAngle = 2.0 * std::atan2(camera->halfWidth, focusDistance) * kDegPerRad;
    data.verticalLensAngle = 2.0 * std::atan2(camera->halfHeight, focusDistance) * kDegPerRad;
    // A window without height gets aspect 1 instead of a division by zero; 4 by 3 gives 1.333.
    data.aspect = camera->halfHeight != 0.0 ? camera->halfWidth / camera->halfHeight : 1.0;
    if (!synchronise) return;

    xenDialog_synonymsSynch(nullptr, DialogItems::kCameraSynonyms);
    xenDialog_synonymsSynch(nullptr, DialogItems::kProjectionSynonyms);
    DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
    if (!dialog) return;
    xenDialog_itemSynch(dialog, XEN_ITEM_OPTIONBUTTON, DialogItems::kToolProjectionOption);
    // Must precede the lens items below, so that they are synchronised with the new values. An
    // invalid camera may carry a view number that names no view, so the lens state is left as it
    // is.
    if (camera->IsValid()) RefreshLensState(camera->viewNumber);
    xenDialog_itemSynch(dialog, XEN_ITEM_TEXT, DialogItems::kStandardAngleText);
    xenDialog_itemSynch(dialog, XEN_ITEM_TEXT, DialogItems::kStandardLengthText);
    xenDialog_itemSynch(dialog, XEN_ITEM_OPTIONBUTTON, DialogItems::kStandardLensOption);
}
