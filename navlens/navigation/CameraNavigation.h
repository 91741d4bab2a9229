// CameraNavigation: the navigation engine. Moves the driven camera through the model in one of the
// ten navigation modes, by fixed key steps or by the cursor's deflection from an anchor, with step
// sizes that follow the elapsed host time, and keeps or restores the camera when a navigation ends.
// Its movement primitives probe for obstacles and keep the eye above the floor through the host's
// locate.
//
// Implemented in this room, one file per concern: events (CameraNavigation.cpp), steps
// (CameraNavigationSteps.cpp), movement (CameraNavigationMove.cpp), probes (CollisionProbe.cpp) and
// the path (CameraPath.cpp).
//
// One instance, a part of the plug-in state: navigationEditor(). Not thread-safe: the host's
// user-interface thread only.
#pragma once

#include "camera/CameraViewUpdate.h"
#include "state/NavInfo.h"
#include "velahost/VelaHost.h"
#include "velahost/XenModel.h"

// Probe directions of ProbeDistance.
enum ProbeDirection : int {
    kProbeForward = 1,   // towards the focus
    kProbeBackward = 2,  // away from the focus
    kProbeSideways = 3,  // along a sideways move
    kProbeUp = 4,        // along a move on the camera's up vector
    kProbeVertical = 5,  // straight down or up
};

// Continuous navigation takes at most one step per this many milliseconds.
constexpr unsigned kLoopInterval = 25;

class CameraNavigation : public CameraViewUpdate {
  public:
    CameraNavigation() = default;
    // Frees the path.
    ~CameraNavigation() override;

    // Starts a navigation (first click: the camera is remembered, the anchor set, the mouse filter
    // installed) or ends it keeping the navigated camera (second click). Nothing unless camera and
    // settings are set and the event is in the camera's view. Returns true.
    virtual bool OnDataButton(const OrbButtonEvent& event);
    // Restores the camera of the start click and ends the navigation. Nothing unless a navigation
    // runs and, for a given event, the event is in the camera's view. Returns true.
    virtual bool OnResetButton(const OrbButtonEvent* event);
    // One mouse step in the mode bound to the current qualifiers, shown with a dynamic update.
    // Returns true.
    virtual bool OnModelMotion(const OrbButtonEvent& event);
    // Continuous navigation while the cursor rests: one step at most every 25 ms until the data
    // button is released or a dynamic update is cut short by input. Returns true.
    virtual bool OnModelNoMotion(const OrbButtonEvent& event);
    // Moves and turns by a 3-D input device report; false when there is nothing to drive or the
    // report is too small to move.
    virtual bool OnInputDeviceEvent(const InputDeviceEvent& event);

    // One key step of a mode in a direction (0 forward, 16 left, 32 back, 48 right). Returns the
    // movement primitive's result, true for rotations and other combinations; false without camera
    // or settings.
    bool KeyStep(int mode, int direction);
    // One step from the cursor deflection of event from the anchor; true when the camera is to be
    // redrawn, false without camera or settings or when there is nothing to step.
    bool MouseStep(int mode, const OrbButtonEvent& event);
    // How StepByMouse shows a step: a full apply, the quick apply of continuous navigation, or none
    // (the caller's key step applies it).
    enum class StepApply { kFull, kQuick, kNone };
    // The one mouse step of every event path (motion, no-motion loop, mouse filter): MouseStep in
    // the mode the event's qualifiers bind, then the camera applied as `apply` says. Returns what
    // MouseStep returned; false without camera or settings.
    bool StepByMouse(const OrbButtonEvent& event, StepApply apply);

    // Distance from the eye to the first element along the probe; 0 when nothing is hit (or only
    // behind the eye), when probing is off (collision off and the direction not 5), or when the
    // camera's view has no viewport. The view is left exactly as it was. The vertical probes (5)
    // stop only at surfaces (shapes and meshes), looking through curves, and a surface through the
    // eye itself counts as hit at a tiny positive distance.
    double ProbeDistance(int direction, int mode, double amount, bool down, bool fromFocus);
    // Forward (positive) or backward with a turn (degrees, positive to the left).
    bool MoveForward(int mode, double forward, double turn);
    // Up (positive) or down along the camera's up, and sideways (positive to the right).
    bool MoveSlide(int mode, double up, double sideways);
    // Forward or backward and sideways without turning.
    // Each primitive returns true when a movement or turn was requested and not cancelled by a
    // collision; a cancelled step shows the collision message.
    bool MoveDolly(int mode, double forward, double sideways);

    // Draws the anchor into viewport while a navigation runs there under the active view tool.
    void DrawAnchor(Viewport* viewport);

    // ---- the camera path: forward motion along a picked open curve ----
    // Converts the element into the path curve, begun at the end nearer to pick (when given), with
    // 1000 evenly spaced samples; position 0. 0 on success; 0x8000 when the element cannot be
    // converted or has no length, the previous path then staying as it was.
    int CreatePath(const ElemHandle& element, const DPoint3d* pick);
    // Releases the path and clears every path field (followPath too). Harmless without a path.
    void FreePath();
    // Advances the position by distance (clamped to 0..pathLength) and translates the camera so
    // that its eye lies on the path there (offset sideways and up with the settings' offsetPath);
    // the orientation is kept. Nothing for a distance of 0 or without a path.
    void MovePathPosition(double distance);
    // The forward motion along the path: MovePathPosition, then the camera turns about its eye as
    // the path's heading turned between the two positions, so that it looks along the curve as it
    // bends and a turn of the user's own stays as it was (pitch and roll are kept).
    void FollowPath(double distance);
    // The heading (degrees, 0 along +x, positive to the left) of the path's tangent at the present
    // position; false without a path or where the tangent is vertical.
    bool PathHeading(double* degrees);
    // Aims the camera along the path's tangent at the current position, keeping the eye, the focus
    // distance and the shift of the lens. Nothing without a path.
    void AimAlongPath();
    // The curve parameter at pathPosition, interpolated between the two samples around it.
    double FindPathParameter();

    NavInfo* settings = nullptr;  // options and speeds; not owned
    int navigating = 0;           // 1 while a navigation runs
    unsigned lastTick = 0;        // host time of the last mouse step; 0 = none yet
    DPoint3d startPoint{};        // design point of the start click
    DPoint3d anchor{};            // screen point from which the deflection is measured
    POINT cursorAnchor{};         // where the cursor is put back without continuous navigation
    unsigned lastLoopTick = 0;    // host time of the last continuous step
    bool followPath = false;      // forward motion follows a path curve

    xnbspline pathCurve{};               // the path as one B-spline curve; all zero without a path
    GPArrayP pathCurvePoints = nullptr;  // the curve as a graphics point array
    GPArrayP pathSamples = nullptr;      // points evenly spaced along the curve
    double pathLength = 0.0;
    double pathSpacing = 0.0;   // pathLength / 999: the arc length between two samples
    double pathPosition = 0.0;  // distance travelled along the curve, 0..pathLength
    int pathSampleCount = 0;    // samples actually placed

  private:
    // After a move: puts the eye at the eye height above the floor, or undoes the move (back to
    // eyeBefore, keeping any turn) when the free height there is lower than the eye height.
    // Returns true when the step is to count as a collision.
    bool KeepEyeHeight(int mode, const DPoint3d& eyeBefore, bool collided);
    void GiveCursorBack();
};

CameraNavigation& navigationEditor();  // a part of the plug-in state (state/PluginState.h)
