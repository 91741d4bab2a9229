// Key and mouse steps of the navigation engine.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "navigation/AccelerationCurve.h"
#include "navigation/CameraNavigation.h"
#include "navigation/NavigationKeys.h"

namespace {

// Rotation of a key or mouse step: heading and pitch about the eye.
void Rotate(Camera& camera, double headingDelta, double pitchDelta, bool horizontal) {
    // The two angles go in as heading and then pitch, with all three distances at 0, and no
    // obstacle probe or eye-height correction runs for a pure rotation.
    camera.Move(0.0, 0.0, 0.0, headingDelta, pitchDelta, true, horizontal);
}

// Gives -1, 0 or 1, so without acceleration a deflection of 3 pixels asks for the same step as one
// of 300.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

}  // namespace

bool CameraNavigation::KeyStep(int mode, int direction) {
    if (camera == nullptr || settings == nullptr) return false;
    const double s = settings->StepDistance(mode, true);
    const double a = settings->StepAngle();
    // Sideways directions move right for positive amounts; left is negative.
    const double side = direction == kStepLeft ? -s : direction == kStepRight ? s : 0.0;
    const double ahead = direction == kStepForward ? s : direction == kStepBack ? -s : 0.0;
    const bool known = direction == kStepForward || direction == kStepLeft || direction == kStepBack ||
                       direction == kStepRight;
    // An unknown direction leaves the camera alone but still reports true. It has to stop here
    // because the sideways branch of Navigate treats whatever is not forward, back or right as
    // left.
    if (!known) return true;
    switch (mode) {
        case Walk:
        case Fly: {
            const double turn = direction == kStepLeft ? a : direction == kStepRight ? -a : 0.0;
            // Left and right turn on the spot, since ahead is 0 for them, and forward and back
            // move without a turn.
            return MoveForward(mode, ahead, turn);
        }
        case Slide:
        case Float:
            // MoveSlide drops the upward part while the eye height is kept, so forward and back
            // then do nothing and return false.
            return MoveSlide(mode, ahead, side);
        case Dolly:
        case Glide:
            return MoveDolly(mode, ahead, side);
        case Navigate:
            // Navigate has no movement of its own: it flies ahead and floats sideways, each with
            // the step distance of the borrowed mode instead of s.
            if (direction == kStepForward || direction == kStepBack)
                return MoveForward(Fly,
                                   direction == kStepForward ? settings->StepDistance(Fly, true)
                                                             : -settings->StepDistance(Fly, true),
                                   0.0);
            return MoveSlide(Float, 0.0,
                             direction == kStepRight ? settings->StepDistance(Float, true)
                                                     : -settings->StepDistance(Float, true));
        case Turn:
        case Swivel: {
            const bool horizontal = mode == Swivel;
            if (direction == kStepForward) Rotate(*camera, 0.0, a, horizontal);
            if (direction == kStepBack) Rotate(*camera, 0.0, -a, horizontal);
            if (direction == kStepLeft) Rotate(*camera, a, 0.0, horizontal);
            if (direction == kStepRight) Rotate(*camera, -a, 0.0, horizontal);
            return true;
        }
        case Tilt:
            if (direction == kStepForward) Rotate(*camera, 0.0, a, false);
            if (direction == kStepBack) Rotate(*camera, 0.0, -a, false);
            // Roll is set as an absolute angle, so the step is added to the current one.
            if (direction == kStepLeft) camera->SetRoll(camera->roll - a);
            if (direction == kStepRight) camera->SetRoll(camera->roll + a);
            return true;
        default:
            return true;
    }
}

bool CameraNavigation::MouseStep(int mode, const OrbButtonEvent& event) {
    if (camera == nullptr || settings == nullptr) return false;
    IViewManager& views = IViewManager::GetManager();
    Viewport* cameraViewport = views.GetViewport(camera->viewNumber);

    // Time base: the step covers the time actually elapsed since the last one.
    const DWORD now = GetTickCount();
    if (lastTick != 0 && cameraViewport != nullptr) {
        const double interval = cameraViewport->GetDynamicsStopInterval();
        // Unsigned subtraction stays right when the tick count wraps, and the minimum of 1 keeps
        // the factor above 0. With an interval of 100, an elapsed 50 gives a factor of 0.5, while
        // 400 or more counts as a pause and leaves the previous factor.
        const DWORD elapsed = std::max<DWORD>(now - lastTick, 1);
        if (interval > 0.0 && elapsed < 4.0 * interval) settings->speedFactor = elapsed / interval;
    }
    // Stored ahead of the early returns below, so a call that makes no step still restarts the
    // clock.
    lastTick = now;

    if (settings->continuous && (cameraViewport == nullptr || event.GetViewport() != cameraViewport))
        return false;

    const DPoint3d& point = event.GetViewPoint();
    // Screen y grows downwards, so dy is taken the other way round and is positive above the
    // anchor: anchor 300 and cursor 280 give 20.
    int dx = int16_t(int(std::trunc(point.x)) - int(std::trunc(anchor.x)));
    int dy = int16_t(int(std::trunc(anchor.y)) - int(std::trunc(point.y)));
    // Ignoring a single pixel also absorbs the small motion that putting the cursor back can
    // cause.
    if (!settings->continuous && std::abs(dx) <= 1 && std::abs(dy) <= 1) return false;

    // Axis lock: a clearly horizontal or vertical deflection moves along that axis only.
    if ((settings->flyForwardContinuously || std::abs(dx) > 10) && std::abs(dy) <= 3) dy = 0;
    // While flying forward continuously the lock has no lower bound and acts as a dead zone: (2,
    // 3) becomes (0, 0). Otherwise (40, 2) becomes (40, 0), but (8, 2) keeps both parts.
    if ((settings->flyForwardContinuously || std::abs(dy) > 10) && std::abs(dx) <= 3) dx = 0;

    if (!settings->continuous) SetCursorPos(int(cursorAnchor.x), int(cursorAnchor.y));

    if (settings->flyForwardContinuously) {
        // The constant forward flight comes first and the deflection is then applied on top of it
        // as a second movement.
        MoveForward(Fly, settings->StepDistance(Fly, false), 0.0);
        if (dx == 0 && dy == 0) return true;
    }

    ScreenRect rect{};
    if (xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(camera->viewNumber)) != XEN_SUCCESS)
        return false;

    double fx = Sign(dx);
    double fy = Sign(dy);
    if (settings->continuous && settings->accelerate) {
        // The range is the distance from the anchor to the farther window edge: with edges 0 and
        // 1000 and the anchor at 300 it is 700.
        fx = AccelerationCurve(std::max(rect.right - anchor.x, anchor.x - rect.left), dx);
        fy = AccelerationCurve(std::max(anchor.y - rect.top, rect.bottom - anchor.y), dy);
    }
    if (fx == 0.0 && fy == 0.0) {
        // Clearing the tick makes the next step skip the time measurement, so the rest is not
        // counted as travel time. Continuous flight keeps its clock because it has already moved.
        if (!settings->flyForwardContinuously) lastTick = 0;
        return true;
    }

    const double a = settings->StepAngle();
    const auto s = [this](int m) { return settings->StepDistance(m, false); };
    switch (mode) {
        case Walk:
        case Fly:
            // A positive turn goes left while a positive fx means right, hence the minus sign.
            return MoveForward(mode, s(mode) * fy, -a * fx);
        case Slide:
        case Float:
            return MoveSlide(mode, s(mode) * fy, s(mode) * fx);
        case Dolly:
        case Glide:
            return MoveDolly(mode, s(mode) * fy, s(mode) * fx);
        case Navigate: {
            // Both parts count: a purely vertical deflection still moves the camera.
            const bool ahead = MoveForward(Fly, s(Fly) * fy, 0.0);
            // Run as its own statement because calling it inside the || would skip the slide
            // whenever the forward part succeeded.
            const bool sideways = MoveSlide(Float, 0.0, s(Float) * fx);
            return ahead || sideways;
        }
        case Turn:
            // Pitch runs at half the rate of heading: with a step angle of 2, a full diagonal step
            // turns 2 degrees and pitches 1.
            camera->Move(0, 0, 0, -a * fx, a * fy * 0.5, true, false);
            return true;
        case Tilt:
            camera->SetRoll(camera->roll + a * fx);
            camera->Move(0, 0, 0, 0, a * fy * 0.5, true, false);
            return true;
        case Swivel:
            camera->Move(0, 0, 0, -a * fx, a * fy * 0.5, true, true);
            return true;
        default:
            return true;
    }
}
