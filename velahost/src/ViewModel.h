// The parameters of one host view and the mappings between design, normalised, view and screen
// coordinates. Plain value class; not thread-safe (the host uses it on its UI thread).
//
// The camera (eye, target, up, window on the target plane relative to the target, front/back clip
// distances from the eye, lens angle) is always kept; cameraOn selects perspective or the
// parallel box around the eye axis with the same window and clip distances.
#pragma once

#include "velahost/XenTypes.h"

namespace velahost {

struct ViewCamera {
    DPoint3d eye{0, 0, 10};
    DPoint3d target{0, 0, 0};
    DVec3d up{0, 1, 0};
    DRange2d window{{-1, -1}, {1, 1}};
    double front = 0.0;
    double back = 20.0;
    double lensAngle = 1.5707963267948966;  // radians
};

class ViewModel {
  public:
    ViewCamera camera;
    bool cameraOn = false;
    double activeDistance = 10.0;     // distance of the active depth plane from the eye
    ScreenRect rect{0, 0, 400, 300};  // content rectangle, global screen pixels

    // Rotation: rows are the view x (right), y (up) and z (towards the eye) axes.
    rotMatrix Rotation() const;
    double TargetDistance() const;  // distance eye..target
    // View box: low corner, extents in view axes, active depth above the back face.
    void Box(DPoint3d* origin, DVec3d* delta, double* activeDepth) const;

    // Design <-> normalised (x, y 0..1 over the window, y up; z 0 back .. 1 front).
    // DesignToNpc fails (false) for a point at or behind the eye of a camera view.
    bool DesignToNpc(DPoint3d* npc, const DPoint3d& design) const;
    void NpcToDesign(DPoint3d* design, const DPoint3d& npc) const;
    // Normalised <-> view pixels (relative to rect, y down; z unchanged) and screen pixels.
    void NpcToView(DPoint3d* view, const DPoint3d& npc) const;
    void ViewToNpc(DPoint3d* npc, const DPoint3d& view) const;
    void ViewToScreen(DPoint3d* screen, const DPoint3d& view) const;
    void ScreenToView(DPoint3d* view, const DPoint3d& screen) const;
    // NPC depth of the active plane.
    double ActiveNpcZ() const;
    // Line of sight through a design point: origin and unit direction (away from the viewer).
    void LineOfSight(DPoint3d* origin, DVec3d* direction, const DPoint3d& design) const;

    // Sets eye/target/up keeping the window; false (unchanged) when eye == target or up is
    // parallel to the direction.
    bool Aim(const DPoint3d& eye, const DPoint3d& target, const DVec3d& up);
    // Makes up perpendicular to the view direction and unit; fixes 0 <= front < back.
    void Normalize();
};

}  // namespace velahost
