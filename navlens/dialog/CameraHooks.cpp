// The hooks of the tool settings dialog that show and change the camera: the camera view, the
// projection, eye and focus, distances, angles, clip fractions, lens angles and standard lenses.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "camera/Camera.h"
#include "camera/PublishCamera.h"
#include "camera/VectorOps.h"
#include "camera/ViewGeometry.h"
#include "dialog/DialogHooks.h"
#include "dialog/DialogSupport.h"
#include "state/GuiItemsData.h"
#include "state/PluginState.h"
#include "state/ResourceIds.h"
#include "velahost/VelaHost.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

using namespace navlens_vec;
using namespace DialogItems;
using namespace DialogMessages;

namespace {

constexpr double kLargestDistance = 2147483647.0;  // design units
constexpr double kFrameFactor = 0.023584905;       // 1 / 42.4: the lens length's frame width

// A kStateChanged message can arrive with its changed field at 0; such a message must not touch
// the camera.
bool Changed(const DialogItemMessage* m) {
    return m->messageType == kStateChanged && m->changed;
}

// Seventeen significant digits bring a double back exactly when the text is parsed again, so a
// refused entry does not shift the stored value by rounding.
void WriteNumber(DialogItemMessage* m, double v) {
    std::snprintf(m->text, sizeof(m->text), "%.17g", v);
}

// Measured to the target, not to the focus. The clip fractions are ratios of this length, while
// ApplyLensAngles works with the distance to the focus.
double EyeTargetDistance() {
    return Distance(activeCamera().eye, activeCamera().target);
}

// halfWidth ÷ halfHeight of the active camera; 1 when either is not positive.
double CameraAspect() {
    const Camera& c = activeCamera();
    return c.halfWidth > 0.0 && c.halfHeight > 0.0 ? c.halfWidth / c.halfHeight : 1.0;
}

// When the lookup fails the origin is zero, so coordinates are then shown and typed without an
// offset.
DPoint3d ActiveOrigin() {
    DPoint3d origin{0, 0, 0};
    if (xenParams_getActive(&origin, 54) != XEN_SUCCESS) origin = DPoint3d{0, 0, 0};
    return origin;
}

// An axis other than 0 or 1 selects z; callers pass k % 3, which stays within 0 to 2.
double Axis(const DPoint3d& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
double& Axis(DPoint3d& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Coordinate 0..5 (eye x, y, z, focus x, y, z) of a message, or -1.
int CoordinateOf(const DialogItemMessage* m) {
    // Relies on the six coordinate texts having consecutive item indices, and on CameraValueHook
    // having latched the index of the first one at its creation. With a first index of 12, item 16
    // gives k = 4, the y of the focus.
    if (m->itemType != XEN_ITEM_TEXT || dialogLatches().firstCoordinateIndex < 0) return -1;
    int k = m->itemIndex - dialogLatches().firstCoordinateIndex;
    return k >= 0 && k < 6 ? k : -1;
}

// Expects k from 0 to 5. A -1 would silently select the eye, so callers check k first.
DPoint3d& CoordinatePoint(int k) {
    return k < 3 ? g_guiItemsData().eye : g_guiItemsData().focus;
}

// The current value, in design units, shown by a distance text of hook 23.
double* DistanceMember(int id) {
    // The pointer leads into the shared settings record, so writing through it changes what the
    // dialog shows. Null tells the caller that the item is not a distance text.
    GuiItemsData& g = g_guiItemsData();
    switch (id) {
        case kFocusDistanceText:
            return &g.focusDistance;
        case kFrontClipText:
            return &g.frontDistance;
        case kBackClipText:
            return &g.backDistance;
        case kStepDistanceText:
            return &g.stepDistance;
        default:
            return nullptr;
    }
}

// A clip distance typed for the front (front) or back text: the rules of the clip handles.
bool ClipDistanceAccepted(bool front, double d) {
    const double reach = EyeTargetDistance();
    const GuiItemsData& g = g_guiItemsData();
    // Written as a negated comparison so that a NaN is refused as well.
    if (!(d > 0.0)) return false;
    // The back distance may be at most 1000 times the front one, and the target must lie between
    // the two planes. With reach 10 and back 50, a front distance from 0.05 up to but not
    // including 10 passes; with front 1, a back distance above 10 and up to 1000 passes.
    if (front) return d < reach && d >= g.backDistance / 1000.0;
    return d > reach && d <= g.frontDistance * 1000.0;
}

// Typed text of a distance (master units) -> design units in the record, or a refusal.
void TypedDistance(DialogItemMessage* m) {
    // Runs while the text is being accepted, before the kStateChanged message that moves the
    // camera. An accepted value goes into the record and back into the text in design units; a
    // refused one puts the text back to the recorded value and leaves the record as it was.
    double* member = DistanceMember(m->itemId);
    if (!member) return;
    double uors = 0.0;
    const bool parsed = xenString_toUors2(&uors, m->text) == XEN_SUCCESS;
    switch (m->itemId) {
        case kFrontClipText:
        case kBackClipText: {
            const bool front = m->itemId == kFrontClipText;
            if (!parsed || !ClipDistanceAccepted(front, uors)) {
                WriteNumber(m, *member);
                RefuseWithMessage(XEN_MSG_WARNING, front ? kMsgFrontClipRefused : kMsgBackClipRefused);
                return;
            }
            break;
        }
        case kStepDistanceText:
            // A step needs an upper limit as well as a positive value. The limit is converted to
            // the user's units before it goes into the message.
            if (!parsed || !(uors > 0.0) || uors > kLargestDistance) {
                WriteNumber(m, *member);
                char largest[64];
                xenString_fromUors(largest, sizeof(largest), kLargestDistance);
                RefuseWithMessage(XEN_MSG_WARNING, kMsgStepDistance, largest);
                return;
            }
            // Handed to the view editor at once, because the kStateChanged case of CameraValueHook
            // does nothing for the step distance.
            SetViewEditorStepDistance(uors);
            break;
        case kFocusDistanceText:
            // The focus stays in front of the eye.
            if (!parsed || !(uors > 0.0)) {
                WriteNumber(m, *member);
                xenOutput_beep();
                return;
            }
            break;
        default:
            break;
    }
    *member = uors;
    // The host reads this text as design units, although the user typed master units.
    WriteNumber(m, uors);
}

// Moving either point changes the viewing direction, so the camera takes both points before its
// window and angles are updated. SetOrientation comes after UpdateAngles because its arguments are
// read from the camera and would otherwise be the angles of the old points.
void ApplyCoordinates() {
    Camera& c = activeCamera();
    c.eye = g_guiItemsData().eye;
    c.focus = g_guiItemsData().focus;
    c.UpdateWindow();
    c.UpdateAngles();
    c.SetOrientation(c.pitch, c.heading, c.shiftPitch, c.shiftHeading, true);
    ApplyThroughViewEditor();
}

void ApplyFocusDistance() {
    Camera& c = activeCamera();
    // Taken before the focus moves, so that the shift point can be put back at the same offset
    // from the new focus. A shift point 2 units above the focus stays 2 units above it when the
    // focus distance grows from 10 to 20.
    const _dVec3d shift = Diff(c.shiftPoint, c.focus);
    const _dVec3d direction = c.GetForwardDirection();
    // Without a forward direction there is nowhere to put the focus; the camera is still unchanged
    // at this point.
    if (Length(direction) == 0.0) return;
    c.focus = Offset(c.eye, direction, g_guiItemsData().focusDistance);
    c.shiftPoint = Offset(c.focus, shift);
    // These updates run after both points are in place and before the view is drawn from the
    // camera, since they work on its new geometry.
    c.UpdateWindowFromLens();
    c.UpdateUpVector();
    c.UpdateWindow();
    c.UpdateClipDistances();
    ApplyThroughViewEditor();
    // The angle, focus and clip texts are synchronised last, once the camera has been applied.
    for (int group : {kAngleSynonyms, kFocusSynonyms, kClipSynonyms}) xenDialog_synonymsSynch(nullptr, group);
}

void ApplyClipDistance(bool front) {
    Camera& c = activeCamera();
    GuiItemsData& g = g_guiItemsData();
    const double reach = EyeTargetDistance();
    // The fraction is a quotient by this length, so an eye lying on its target leaves both record
    // and camera fractions untouched.
    if (reach <= 0.0) return;
    if (front) {
        // Distance and fraction are kept in step, in the record as well as in the camera: a front
        // distance of 2 with a reach of 10 stores a fraction of 0.2.
        g.frontFraction = g.frontDistance / reach;
        c.frontDistance = g.frontDistance;
        c.frontFraction = g.frontFraction;
    } else {
        g.backFraction = g.backDistance / reach;
        c.backDistance = g.backDistance;
        c.backFraction = g.backFraction;
    }
    c.UpdateWindow();
    ApplyThroughViewEditor();
}

// The lens angle texts: one angle changed, the other follows through the camera's aspect.
void ApplyLensAngles(bool horizontalChanged) {
    Camera& c = activeCamera();
    GuiItemsData& g = g_guiItemsData();
    // Read before the half sizes change, so the old proportions of the window decide the second
    // angle.
    const double a = CameraAspect();
    double lens = g.lensAngle, vertical = g.verticalLensAngle;
    // The typed angle is clamped first, then the other one is derived: 90 degrees horizontally
    // with an aspect of 4 / 3 gives 2 * atan(1 / (4 / 3)), about 73.74 degrees vertically. If the
    // derived angle has to be clamped too, the typed one is computed again from it, so that the
    // pair still fits the aspect.
    if (horizontalChanged) {
        ClampLensAngle(lens);
        vertical = 2.0 * std::atan(std::tan(lens * 0.5 * kRadPerDeg) / a) * kDegPerRad;
        const double wanted = vertical;
        ClampLensAngle(vertical);
        // An exact comparison is enough here, because wanted is a copy taken just before the clamp
        // and differs only if the clamp changed the value.
        if (vertical != wanted)
            lens = 2.0 * std::atan(std::tan(vertical * 0.5 * kRadPerDeg) * a) * kDegPerRad;
    } else {
        ClampLensAngle(vertical);
        lens = 2.0 * std::atan(std::tan(vertical * 0.5 * kRadPerDeg) * a) * kDegPerRad;
        const double wanted = lens;
        ClampLensAngle(lens);
        if (lens != wanted) vertical = 2.0 * std::atan(std::tan(lens * 0.5 * kRadPerDeg) / a) * kDegPerRad;
    }
    // The window is measured at the focus: 90 degrees at a distance of 10 gives a half width of 10
    // * tan(45), which is 10, and with an aspect of 4 / 3 a half height of 7.5.
    c.halfWidth = Distance(c.eye, c.focus) * std::tan(lens * 0.5 * kRadPerDeg);
    c.halfHeight = c.halfWidth / a;
    c.lensAngle = LensAngleFromHalfWidth(c.halfWidth, c.eye, c.focus);
    c.UpdateWindow();
    ApplyThroughViewEditor();
    g.lensAngle = lens;
    g.verticalLensAngle = vertical;
    // The record is filled again from the changed camera before the two texts are synchronised;
    // false leaves the lens values of the standard lens items alone.
    PublishCamera(&c, false);
    SynchItem(XEN_ITEM_TEXT, kVerticalLensText);
    SynchItem(XEN_ITEM_TEXT, kLensAngleText);
}

// Kind 7 is the "Custom" entry, the one choice that lets the user type an angle or a length. The
// list of lenses needs a host view, so it is disabled when the view is 8.
void EnableStandardLensItems() {
    const bool custom = xnDialogStateP->lensKind == 7;
    EnableItem(XEN_ITEM_TEXT, kStandardAngleText, custom);
    EnableItem(XEN_ITEM_TEXT, kStandardLengthText, custom);
    EnableItem(XEN_ITEM_OPTIONBUTTON, kStandardLensOption, g_guiItemsData().view < 8);
}

// The camera object has already received its lens when this is called. Outside a manipulation tool
// the view is left alone and the new lens waits in the camera.
void ApplyLensIfEditing() {
    if (ManipulationToolWithoutSetup()) ApplyThroughViewEditor();
}

}  // namespace

// Shared by the angle and lens angle hooks for all messages but kStateChanged. The handled flag is
// set first and cleared in the default case, so a new case counts as handled without further work.
void AngleTextMessage(DialogItemMessage* m) {
    m->handled = 1;
    double degrees = 0.0;
    switch (m->messageType) {
        case kStateChanging:
            // Text that is no angle stays as typed. The "%lf" format keeps six decimals:
            // 12.3456789 degrees becomes 12.345679.
            if (xenString_toAngle(&degrees, m->text) == XEN_SUCCESS)
                std::snprintf(m->text, sizeof(m->text), "%lf", degrees);
            break;
        case kSynch:
            xenString_fromAngle(m->text, sizeof(m->text), m->value, 2);
            break;
        case kReload:
            if (xenString_toAngle(&degrees, m->text) == XEN_SUCCESS)
                xenString_fromAngle(m->text, sizeof(m->text), degrees, 2);
            break;
        case kCreate: {
            int state = 0;
            if (xenDialog_itemGetState(m->item, &state) == XEN_SUCCESS) m->value = state;
            break;
        }
        default:
            m->handled = 0;
            break;
    }
}

void CameraViewHook(DialogItemMessage* m) {
    // The first two messages only need the enabling at the end; a changed view also loads its
    // camera first.
    if (m->messageType != kSynch && m->messageType != kAllCreated && m->messageType != kStateChanged) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    GuiItemsData& g = g_guiItemsData();
    if (Changed(m)) {
        const int view = g.view;
        // Views 0 to 7 are host views. The value 8 stands for no view, so the camera keeps its
        // geometry and nothing is read.
        if (view >= 0 && view < 8) {
            // The view is turned on before its camera is read, so a closed view can be chosen too.
            if (!xenView_isActive(view) || !xenView_isVisible(view)) xenView_turnOn(view);
            activeCamera().ReadFromView(view);
            PrepareNavigation();
        } else {
            activeCamera().viewNumber = 8;
        }
        IViewManager::GetManager().RefreshAll(true);
        PublishCamera(&activeCamera(), true);
    }
    const bool withView = g.view < 8;
    xenDialog_synonymsEnable(nullptr, kViewSynonyms, withView);
    xenDialog_synonymsEnable(nullptr, kCameraSynonyms, withView);
    // Read after PublishCamera, which may have put the projection of the newly read camera into
    // the record; an earlier copy would enable the items for the previous view.
    const int kind = g.projection;
    // Each kind frees only what it can use: shift angles need an off-axis camera, a parallel one
    // has no lens angles or focus distance to type, and a two-point one does not let the pitch be
    // changed.
    EnableItem(XEN_ITEM_TEXT, kShiftHeadingText, kind == OffAxis);
    EnableItem(XEN_ITEM_TEXT, kShiftPitchText, kind == OffAxis);
    for (int id : {kLensAngleText, kVerticalLensText, kFocusDistanceText})
        EnableItem(XEN_ITEM_TEXT, id, kind != Parallel);
    EnableItem(XEN_ITEM_TEXT, kPitchText, kind != TwoPoint);
}

// At creation the camera decides what the list shows; afterwards the list decides what the camera
// does. A kStateChanged message without a change matches neither branch body and stays handled.
void ProjectionHook(DialogItemMessage* m) {
    m->handled = 1;
    if (m->messageType == kCreate) {
        g_guiItemsData().projection = activeCamera().projectionKind;
    } else if (Changed(m)) {
        activeCamera().SetProjectionKind(g_guiItemsData().projection);
        ApplyThroughViewEditor();
        SynchItem(XEN_ITEM_OPTIONBUTTON, kProjectionOption);
    } else if (m->messageType != kStateChanged) {
        m->handled = 0;
    }
}

void CameraValueHook(DialogItemMessage* m) {
    m->handled = 1;
    // At kCreate this may still come from an index latched earlier, which does no harm because
    // that case does not use k.
    const int k = CoordinateOf(m);
    switch (m->messageType) {
        case kCreate:
            if (m->itemId == kFirstCoordinateText) dialogLatches().firstCoordinateIndex = m->itemIndex;
            break;
        case kStateChanging:
            if (CoordinateOf(m) >= 0) {
                double uors = 0.0;
                DPoint3d& p = CoordinatePoint(k);
                // Coordinates are typed relative to the active origin but stored as absolute
                // design units. With an origin x of 1000, a typed value worth 250 is stored as
                // 1250, and kReload subtracts the origin again to show 250. Unreadable text leaves
                // the point alone, and the next step writes the old coordinate back.
                if (xenString_toUors2(&uors, m->text) == XEN_SUCCESS)
                    Axis(p, k % 3) = uors + Axis(ActiveOrigin(), k % 3);
                WriteNumber(m, Axis(p, k % 3));
            } else {
                TypedDistance(m);
            }
            break;
        case kReload: {
            double design = 0.0;
            if (k >= 0) {
                // The offset is removed in design units, before the conversion to master units,
                // because the origin is kept in design units too.
                design = Axis(CoordinatePoint(k), k % 3) - Axis(ActiveOrigin(), k % 3);
            } else if (const double* member = DistanceMember(m->itemId)) {
                design = *member;
            } else {
                m->handled = 0;
                break;
            }
            std::snprintf(m->text, sizeof(m->text), "%f", MasterFromDesign(design));
            break;
        }
        case kStateChanged:
            if (!m->changed) break;
            // Coordinates are tested first, since they are known by item index and the distances
            // by id.
            if (k >= 0)
                ApplyCoordinates();
            else if (m->itemId == kFocusDistanceText)
                ApplyFocusDistance();
            else if (m->itemId == kFrontClipText || m->itemId == kBackClipText)
                ApplyClipDistance(m->itemId == kFrontClipText);
            break;
        default:
            m->handled = 0;
            break;
    }
}

void CameraAngleHook(DialogItemMessage* m) {
    if (m->messageType != kStateChanged) {
        AngleTextMessage(m);
        return;
    }
    m->handled = 1;
    if (!m->changed) return;
    const GuiItemsData& g = g_guiItemsData();
    // The step angle only sets how far one editing step turns, so the camera is neither changed
    // nor redrawn.
    if (m->itemId == kStepAngleText) {
        SetViewEditorStepAngle(g.stepAngle);
        return;
    }
    // Roll is not among the arguments of SetOrientation and is set by itself, before the view is
    // updated, so the view shows both changes in one go.
    activeCamera().SetOrientation(g.pitch, g.heading, g.shiftPitch, g.shiftHeading, true);
    activeCamera().SetRoll(g.roll);
    ApplyThroughViewEditor();
    xenDialog_synonymsSynch(nullptr, kAngleSynonyms);
}

void ClipFractionHook(DialogItemMessage* m) {
    m->handled = 1;
    GuiItemsData& g = g_guiItemsData();
    const bool front = m->itemId == kFrontFractionText;
    if (m->messageType == kStateChanging) {
        char* end = nullptr;
        const double f = std::strtod(m->text, &end);
        // At least one character must form a number; characters after the number are ignored.
        const bool parsed = end != m->text;
        // The limits of ClipDistanceAccepted expressed as fractions, with the target at 1. A back
        // fraction of 5 admits front fractions from 0.005 to below 1, and a front fraction of 0.1
        // admits back fractions above 1 and up to 100.
        const bool ok = parsed && (front ? f < 1.0 && f >= g.backFraction / 1000.0 && f > 0.0
                                         : f > 1.0 && f <= g.frontFraction * 1000.0);
        if (!ok) {
            // Put back exactly; the text shows it with "%f" when it is synchronised.
            WriteNumber(m, front ? g.frontFraction : g.backFraction);
            RefuseWithMessage(XEN_MSG_WARNING, front ? kMsgFrontClipRefused : kMsgBackClipRefused);
        }
    } else if (Changed(m)) {
        Camera& c = activeCamera();
        const double reach = EyeTargetDistance();
        // Both planes are taken over whichever text changed, and the distances follow from the
        // fractions: 0.2 with a reach of 10 gives 2. This is the reverse of ApplyClipDistance.
        c.frontFraction = g.frontFraction;
        c.backFraction = g.backFraction;
        c.frontDistance = g.frontDistance = g.frontFraction * reach;
        c.backDistance = g.backDistance = g.backFraction * reach;
        c.UpdateWindow();
        ApplyThroughViewEditor();
    } else if (m->messageType != kStateChanged) {
        m->handled = 0;
    }
}

void LensAngleHook(DialogItemMessage* m) {
    if (m->messageType != kStateChanged) {
        AngleTextMessage(m);
        return;
    }
    m->handled = 1;
    // The item tells which angle the user typed, and thereby which one is derived.
    if (m->changed) ApplyLensAngles(m->itemId == kLensAngleText);
}

void StandardLensHook(DialogItemMessage* m) {
    m->handled = 1;
    switch (m->messageType) {
        case kReload:
            // A standard lens follows the dialog's lens angle; "Custom", once chosen, stays until a
            // standard lens is chosen or a lens is typed.
            if (xnDialogStateP->lensKind != 7)
                xnDialogStateP->lensKind = MatchingStandardLens(xnDialogStateP->lensAngle);
            EnableStandardLensItems();
            break;
        case kPush: {
            const int kind = xnDialogStateP->lensKind;
            double angle = 0.0, length = 0.0;
            // An entry outside the standard lenses, or a failed lookup, leaves the lens and the
            // camera as they are. The texts and their enabling are still refreshed below, so
            // "Custom" opens the two texts with the present lens in them.
            if (kind >= 0 && kind < XEN_STANDARD_LENSES &&
                xenView_getStandardCameraLens(&angle, &length, kind) == XEN_SUCCESS) {
                // The host gives radians, whereas the dialog state and SetLensAngle use degrees.
                xnDialogStateP->lensAngle = angle * kDegPerRad;
                xnDialogStateP->lensLength = length;
                activeCamera().SetLensAngle(angle * kDegPerRad);
                ApplyLensIfEditing();
            }
            SynchItem(XEN_ITEM_TEXT, kStandardAngleText);
            SynchItem(XEN_ITEM_TEXT, kStandardLengthText);
            EnableStandardLensItems();
            break;
        }
        case kQuery:
            m->changed = 1;
            break;
        default:
            m->handled = 0;
            break;
    }
}

void LensTextHook(DialogItemMessage* m) {
    m->handled = 1;
    const bool angleText = m->itemId == kLensAngleTextId || m->itemId == kStandardAngleText;
    const bool lengthText = m->itemId == kLensLengthTextId || m->itemId == kStandardLengthText;
    DialogState* state = xnDialogStateP;
    switch (m->messageType) {
        case kStateChanging: {
            // A lens length or angle that makes no lens is refused.
            char* end = nullptr;
            const double v = std::strtod(m->text, &end);
            // An angle must stay below 180 degrees, where the tangent of its half grows without
            // limit. NaN fails the comparisons and is refused too.
            if (end == m->text || !(v > 0.0) || (angleText && !(v < 180.0))) {
                WriteNumber(m, lengthText ? state->lensLength : state->lensAngle);
                xenOutput_beep();
            }
            break;
        }
        case kPush: {
            if (!angleText && !lengthText) break;
            // Angle and length describe one lens, so whichever was typed determines the other, and
            // the camera is always given the angle.
            double angle = state->lensAngle;
            if (angleText) {
                state->lensLength = xenView_cameraLensLengthFromAngle(angle * kRadPerDeg);
            } else {
                // The length is a divisor in the next step.
                if (!(state->lensLength > 0.0)) break;
                // Half the 42.4 unit frame divided by the length is the tangent of half the angle:
                // a length of 21.2 gives a tangent of 1 and therefore 90 degrees.
                angle = 2.0 * std::atan(1.0 / (state->lensLength * 2.0 * kFrameFactor)) * kDegPerRad;
                state->lensAngle = angle;
            }
            activeCamera().SetLensAngle(angle);
            ApplyLensIfEditing();
            // Chosen from the resulting angle, so a typed lens can end the "Custom" choice that
            // StandardLensHook otherwise keeps.
            state->lensKind = MatchingStandardLens(angle);
            // The typed text already holds its value; only its counterpart and the list need
            // refreshing.
            SynchItem(XEN_ITEM_TEXT, angleText ? kStandardLengthText : kStandardAngleText);
            SynchItem(XEN_ITEM_OPTIONBUTTON, kStandardLensOption);
            break;
        }
        case kQuery:
            m->changed = 1;
            break;
        default:
            m->handled = 0;
            break;
    }
}
