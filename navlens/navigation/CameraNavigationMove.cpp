// Movement primitives of the navigation engine: collision probes before a move and eye-height
// keeping after it.
#include <algorithm>
#include <cmath>

#include "navigation/CameraNavigation.h"
#include "navigation/CollisionClearance.h"
#include "state/ResourceIds.h"

namespace {

// Moves every point of the camera by (dx, dy, dz) without turning it.
void Translate(Camera& camera, const DVec3d& delta) {
    for (DPoint3d* p : {&camera.eye, &camera.target, &camera.focus, &camera.shiftPoint}) {
        p->x += delta.x;
        p->y += delta.y;
        p->z += delta.z;
    }
}

// Puts the camera back where it stood before a move, keeping any turn of the same step.
void UndoTranslation(Camera& camera, const DPoint3d& eyeBefore) {
    // The shift is measured from where the eye stands now, so it removes the whole translation,
    // including any eye-height correction, while the offsets between the camera's points, and with
    // them the turn, survive. eyeBefore must be taken before the move.
    Translate(camera,
              DVec3d{eyeBefore.x - camera.eye.x, eyeBefore.y - camera.eye.y, eyeBefore.z - camera.eye.z});
}

void ShowCollision() {
    char text[256] = "";
    xenResource_loadFromStringList(text, sizeof text, nullptr, kMessageList, kMsgCollision);
    xenOutput_messageCenter(XEN_MSG_ALERT, text, nullptr, 0);
}

// True when an obstacle lies within the clearance of a move of `step` design units.
bool Blocked(double distance, double step) {
    // ProbeDistance reports 0.0 when it finds nothing or collision testing is off, so zero means
    // free and not touching. With a step of 4 feet the clearance is 6 feet: an obstacle at 5 feet
    // blocks the move, one at 7 does not.
    return distance > 0.0 && distance <= CollisionClearance(step);
}

}  // namespace

// Runs after the move, because floor and ceiling have to be probed at the new eye position. It
// returns the collision state for the caller: true if the step was put back here, otherwise what
// was passed in. Without a floor below, the eye stays at its height.
bool CameraNavigation::KeepEyeHeight(int mode, const DPoint3d& eyeBefore, bool collided) {
    const double floor = ProbeDistance(kProbeVertical, mode, 0.0, true, false);
    if (floor == 0.0) return collided;
    const double ceiling = ProbeDistance(kProbeVertical, mode, 0.0, false, false);
    // A ceiling of 0.0 means none was found. With an eye height of 170, a floor 100 below and a
    // ceiling 60 above leave 159.84 after the factor, so the step is undone. A room of exactly 170
    // gives 169.83 and is refused too.
    if (ceiling != 0.0 && (ceiling + floor) * 0.999 < settings->eyeHeight) {
        UndoTranslation(*camera, eyeBefore);
        return true;
    }
    // Sets the eye exactly eyeHeight above the floor: with 170, a floor 150 below lifts the camera
    // by 20, one 200 below lowers it by 30.
    if (!collided) Translate(*camera, DVec3d{0.0, 0.0, settings->eyeHeight - floor});
    return collided;
}

bool CameraNavigation::MoveForward(int mode, double forward, double turn) {
    if (camera == nullptr || settings == nullptr) return false;
    bool moving = forward != 0.0;
    const bool turning = turn != 0.0;
    bool collided = false;
    if (moving) {
        const double d =
            ProbeDistance(forward > 0.0 ? kProbeForward : kProbeBackward, mode, forward, false, false);
        if (Blocked(d, std::fabs(forward))) {
            // Only the distance is dropped; a turn asked for in the same step is still carried
            // out.
            forward = 0.0;
            moving = false;
            collided = true;
        }
    }
    const DPoint3d eyeBefore = camera->eye;
    const double positionBefore = pathPosition;
    if ((moving || turning) && followPath) {
        // Along the path instead of straight ahead; only a walk turns on it.
        FollowPath(forward);
        if (mode == Walk && turning) camera->Move(0.0, 0.0, 0.0, turn, 0.0, true, true);
    } else if (moving || turning) {
        camera->Move(forward, 0.0, 0.0, turn, 0.0, true, mode == Walk);
    }
    if (settings->height && !collided) {
        collided = KeepEyeHeight(mode, eyeBefore, collided);
        // UndoTranslation resets only the camera's points. Without this the next step would start
        // from a path position the eye never kept.
        if (collided) pathPosition = positionBefore;  // the step was undone: back on the path too
    }
    if (collided) ShowCollision();
    return moving || turning;
}

bool CameraNavigation::MoveSlide(int mode, double up, double sideways) {
    if (camera == nullptr || settings == nullptr) return false;
    // With the eye height kept, the floor decides the height, so a purely vertical call does
    // nothing and returns false.
    if (settings->height) up = 0.0;
    bool movingUp = up != 0.0;
    bool movingSide = sideways != 0.0;
    bool collided = false;
    if (movingUp && Blocked(ProbeDistance(kProbeUp, mode, up, false, false), std::fabs(up))) collided = true;
    if (movingSide && !collided &&
        Blocked(ProbeDistance(kProbeSideways, mode, sideways, false, false), std::fabs(sideways)))
        collided = true;
    // One blocked direction cancels both, so the camera does not slide along the obstacle.
    if (collided) movingUp = movingSide = false;
    const DPoint3d eyeBefore = camera->eye;
    if (movingUp || movingSide) camera->Move(0.0, sideways, up, 0.0, 0.0, true, mode != Slide);
    if (settings->height && movingSide) collided = KeepEyeHeight(mode, eyeBefore, collided);
    if (collided) ShowCollision();
    return movingUp || movingSide;
}

bool CameraNavigation::MoveDolly(int mode, double forward, double sideways) {
    if (camera == nullptr || settings == nullptr) return false;
    bool movingAhead = forward != 0.0;
    bool movingSide = sideways != 0.0;
    bool collided = false;
    if (movingAhead &&
        Blocked(ProbeDistance(forward > 0.0 ? kProbeForward : kProbeBackward, mode, forward, false, false),
                std::fabs(forward)))
        collided = true;
    if (movingSide && !collided &&
        Blocked(ProbeDistance(kProbeSideways, mode, sideways, false, false), std::fabs(sideways)))
        collided = true;
    if (collided) movingAhead = movingSide = false;
    const DPoint3d eyeBefore = camera->eye;
    if (movingAhead || movingSide) camera->Move(forward, sideways, 0.0, 0.0, 0.0, true, mode == Dolly);
    if (settings->height && (movingAhead || movingSide)) collided = KeepEyeHeight(mode, eyeBefore, collided);
    if (collided) ShowCollision();
    return movingAhead || movingSide;
}
