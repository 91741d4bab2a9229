/*
 * Turns presses and cursor motion in the camera's own view into changes of that camera. With
 * continuousEdit, one press starts a drag, each motion recomputes the camera from startCamera, and
 * the next press ends it; without it, each press makes a single step. Both ways meet in Apply,
 * which derives the amounts from the cursor position, lets editMode choose which of them to use
 * and passes the result to ApplyCamera. A reset during a drag copies startCamera back.
 */
#include "editing/CameraViewEditor.h"

#include <algorithm>
#include <cmath>

#include "camera/DrawingAids.h"
#include "camera/ProjectionKind.h"
#include "camera/VectorOps.h"
#include "camera/ViewHelpers.h"

using namespace navlens_vec;

namespace {

constexpr double kStepThird = 0.33;
constexpr double kTwoPointPitchLimit = 80.0;
constexpr double kPitchLimit = 90.0;
constexpr double kMinLens = 0.01;
constexpr double kMaxLens = 170.0;

// -1, 0 or +1 by the third of the view a unit coordinate lies in.
double Third(double unit) {
    // For example, 0.5 gives 1, -0.5 gives -1 and 0.2 gives 0, so the middle band causes no step
    // on that axis.
    return unit < -kStepThird ? -1.0 : unit > kStepThird ? 1.0 : 0.0;
}

// The angle is in radians; Apply converts it to degrees for the roll.
struct UnitPoint {
    double x = 0.0, y = 0.0, angle = 0.0;
};

UnitPoint ToUnit(const DPoint3d& screen, int view) {
    UnitPoint u;
    const double point[2] = {screen.x, screen.y};
    ViewPointToUnit(&u.x, &u.y, nullptr, &u.angle, point, view);
    return u;
}

}  // namespace

CameraViewEditor::~CameraViewEditor() = default;

bool CameraViewEditor::InCameraView(const OrbButtonEvent& event) const {
    return camera && event.GetViewNum() == camera->viewNumber;
}

bool CameraViewEditor::OnDataButton(const OrbButtonEvent& event) {
    if (!camera || !camera->IsValid() || !InCameraView(event) || editMode == kEditOff) return true;
    if (!continuousEdit) {
        startCamera.CopyFrom(*camera);
        updateState = 1;
        Apply(event, true);
    } else if (!dragging) {
        inDynamics = true;
        SuspendAids();
        dragging = 1;
        // Every motion of the drag is measured against this copy and the view point below, so both
        // are taken at the press.
        startCamera.CopyFrom(*camera);
        dragStartViewPoint = event.GetViewPoint();
    } else {
        dragging = 0;
        // The edited camera becomes the new start copy, which makes the result of the drag
        // permanent.
        startCamera.CopyFrom(*camera);
        dragStartViewPoint = DPoint3d{};
        RestoreAids();
        inDynamics = false;
        updateState = 1;
        ApplyCamera(camera, false, 1);
    }
    return true;
}

bool CameraViewEditor::OnResetButton(const OrbButtonEvent* event) {
    if (!camera || !dragging) return true;
    if (event && !InCameraView(*event)) return true;
    camera->CopyFrom(startCamera);
    inDynamics = false;
    updateState = 1;
    ApplyCamera(camera, false, 0);
    dragging = 0;
    return true;
}

bool CameraViewEditor::OnModelMotion(const OrbButtonEvent& event) {
    if (camera && camera->IsValid() && dragging && InCameraView(event) && editMode != kEditOff)
        Apply(event, false);
    return true;
}

bool CameraViewEditor::OnModelNoMotion(const OrbButtonEvent&) {
    return true;
}

void CameraViewEditor::Apply(const OrbButtonEvent& event, bool step) {
    if (!camera || !camera->IsValid()) return;
    Camera& c = *camera;
    int view = c.viewNumber;
    UnitPoint now = ToUnit(event.GetViewPoint(), view);
    double turn, tilt, forward, sideways, upward, roll;
    if (step) {
        // A press at x = 0.6, y = 0 with a stepAngle of 10 gives a turn of -10 and no tilt. The
        // roll does not use the thirds but takes the full cursor angle.
        double sx = Third(now.x), sy = Third(now.y);
        turn = -sx * stepAngle;
        tilt = sy * stepAngle;
        forward = sy * stepDistance;
        sideways = sx * stepDistance;
        upward = sy * stepDistance;
        roll = now.angle * kDegPerRad;
    } else {
        UnitPoint start = ToUnit(dragStartViewPoint, view);
        // A cursor moved from x = 0.2 to 0.5 with a dragScale of 100 turns by -30. The distances
        // scale with the start camera instead: one unit sideways is half its window width.
        turn = (start.x - now.x) * dragScale;
        tilt = (now.y - start.y) * dragScale;
        forward = (now.y - start.y) * Distance(startCamera.eye, startCamera.focus);
        sideways = (now.x - start.x) * startCamera.halfWidth;
        upward = (now.y - start.y) * startCamera.halfHeight;
        roll = (now.angle - start.angle) * kDegPerRad;
        // The amounts above are totals since the press, so they must be added to the start state;
        // added to the current camera they would pile up with each motion.
        c.CopyFrom(startCamera);
    }

    bool keepEye = !rotateAboutFocus;
    if ((editMode == kEditLook || editMode == kEditTilt) && tilt != 0.0) {
        if (c.projectionKind == TwoPoint) {
            // A two-point camera drops a tilt that would reach the limit: pitch 75 plus 10 stays
            // at 75. Other cameras go as far as they can: pitch 85 plus 10 leaves a tilt of 5.
            if (c.pitch + tilt >= kTwoPointPitchLimit || c.pitch + tilt <= -kTwoPointPitchLimit) tilt = 0.0;
        } else {
            tilt = std::clamp(c.pitch + tilt, -kPitchLimit, kPitchLimit) - c.pitch;
        }
    }
    switch (editMode) {
        case kEditLook:
            // The shift angles take the same changes as pitch and heading, so the lens shift keeps
            // its offset from the view direction.
            c.SetOrientation(c.pitch + tilt, c.heading + turn, c.shiftPitch + tilt, c.shiftHeading + turn,
                             keepEye);
            break;
        case kEditTurn:
            c.SetOrientation(c.pitch, c.heading + turn, c.shiftPitch, c.shiftHeading + turn, keepEye);
            break;
        case kEditTilt:
            c.SetOrientation(c.pitch + tilt, c.heading, c.shiftPitch + tilt, c.shiftHeading, keepEye);
            break;
        case kEditWalk:
            c.Move(forward, 0.0, 0.0, turn, 0.0, keepEye, false);
            break;
        case kEditPan:
            c.Move(0.0, sideways, upward, 0.0, 0.0, keepEye, false);
            break;
        case kEditGlide:
            c.Move(forward, sideways, 0.0, 0.0, 0.0, keepEye, false);
            break;
        case kEditRoll:
            c.SetRoll(c.roll + roll);
            break;
        case kEditZoomMove: {
            // The lens angle is in degrees; the tangent takes half of it in radians.
            double angle = std::clamp(c.lensAngle + tilt, kMinLens, kMaxLens);
            // Changes the lens angle by moving along the view with the half width held: a half
            // width of 10 at 90 degrees needs a distance of 10. The clamp keeps the tangent away
            // from zero and from the pole at 180 degrees.
            c.SetFocusDistance(c.halfWidth / std::tan(angle * 0.5 * kRadPerDeg), keepEye);
            break;
        }
        case kEditZoomLens:
            c.SetLensAngle(c.lensAngle + tilt);
            break;
        default:
            break;
    }
    ApplyCamera(camera, false, continuousEdit ? 0 : 1);
}
