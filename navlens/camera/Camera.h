// Camera: the plug-in's model of the camera of one view. Besides what the host keeps for a view
// camera (eye, target, up, window, clip distances) it holds the quantities the tools edit: the
// focus (window centre), the shift point of an off-axis lens, heading/pitch/roll in degrees, the
// lens angle and the projection kind.
//
// Invariants kept by the geometric operations: `up` is a unit vector; the angles describe
// `focus` seen from `eye` and `shiftPoint` seen from `focus`; frontDistance and backDistance are
// the fractions times distance(eye, target), and backFraction >= frontFraction.
//
// Not thread-safe: used on the host's user-interface thread only.
#pragma once

#include "camera/ProjectionKind.h"
#include "velahost/XenTypes.h"

class Viewport;
class IDrawGeom;

class Camera {
  public:
    // Clears the clip members, then Reset().
    Camera();
    virtual ~Camera();

    // Draws the camera as a glyph into `viewport`, which must show another view of the same
    // model. Draws nothing for null arguments, an invalid camera or the camera's own view.
    virtual void Draw(Viewport* viewport, IDrawGeom* geom);

    // Every field except the four clip members back to its reset value.
    void Reset();
    // Copies every field of `other`.
    void CopyFrom(const Camera& other);
    // True while viewNumber is 0..7.
    bool IsValid() const { return viewNumber >= 0 && viewNumber <= 7; }

    // Reads the camera of view `view`. 0 on success, 0x8000 when the view number is out of range,
    // the view is not open, the host gives no view information or camera, or a perspective window
    // has no width or height; the fields read so far stay.
    int ReadFromView(int view);
    // Window size from the lens angle (keeping the aspect), then the angles. For a Parallel camera
    // or one whose eye is its focus only the angles are rebuilt.
    void UpdateWindowFromLens();
    // Writes the camera into its view's parameters with view undo off; no redraw. Nothing for an
    // invalid camera.
    void ApplyToView();

    // Position of handle 1..7 (eye, focus, shift point, middle, window corner, front clip, back
    // clip). Other numbers, handle 3 of a camera that is not OffAxis, and a null point: unchanged.
    void GetHandlePoint(_dPoint3d* point, int handle) const;
    // The lower left corner of the window on the focus plane. Nothing for a null pointer.
    void GetWindowCorner(_dPoint3d* corner) const;

    // unit(focus − eye); zero when they coincide.
    _dVec3d GetForwardDirection() const;
    // unit(eye − focus); zero when they coincide.
    _dVec3d GetBackDirection() const;

    // Sets focus and shift point from the centre of the view box (design coordinates).
    void ComputeFocus(const _dPoint3d& viewCentre);
    // The four angles from eye, focus and shift point.
    void UpdateAngles();
    // The up vector from roll and the angles.
    void UpdateUpVector();
    // Window and target from focus, up and the half sizes, then the clip distances. Nothing for a
    // Parallel camera.
    void UpdateWindow();
    // Clip distances from the fractions and distance(eye, target); raises backFraction to
    // frontFraction when it is smaller.
    void UpdateClipDistances();

    // Turns the camera to the given angles about the eye (keepEye) or the focus.
    void SetOrientation(double pitch, double heading, double shiftPitch, double shiftHeading, bool keepEye);
    // Rolls the camera to `roll` degrees (kept in 0 <= roll < 360).
    void SetRoll(double roll);
    // Sets the lens angle, clamped to 0.01..170 degrees; the window keeps its aspect.
    void SetLensAngle(double angle);
    // Moves the focus (keepEye) or the eye to `distance` along the view direction.
    void SetFocusDistance(double distance, bool keepEye);
    // Switches the projection kind; values outside 0..3 are ignored.
    void SetProjectionKind(int kind);
    // Window half sizes so that the window corner lies at `point` (aspect kept); the caller
    // rebuilds the window.
    void SetWindowFromCorner(const _dPoint3d& point);
    // Moves by forward/right/up (design units) and turns by the deltas (degrees). `horizontal`
    // keeps the move level unless the camera looks nearly straight up or down.
    void Move(double forward, double right, double up, double headingDelta, double pitchDelta, bool keepEye,
              bool horizontal);

    _dPoint3d eye;
    _dPoint3d target;
    _dPoint3d focus;
    _dPoint3d shiftPoint;
    _dVec3d up;
    DRange2d window;  // on the focus plane, relative to the target: low (x, y), high (x, y)
    double roll;
    double heading;
    double pitch;
    double shiftHeading;
    double shiftPitch;
    double lensAngle;
    double halfWidth;
    double halfHeight;
    double frontDistance;
    double frontFraction;
    double backDistance;
    double backFraction;
    int viewNumber;
    int projectionKind;
    bool showClipPlanes;
    bool showShiftLine;

  private:
    // halfWidth ÷ halfHeight, or 1 when either is not positive.
    double Aspect() const;
};

// The one camera that all camera tools edit and navigate.
Camera& activeCamera();  // a part of the plug-in state (state/PluginState.h)
