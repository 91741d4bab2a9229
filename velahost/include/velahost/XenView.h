// The host's view model and view windows, as flat calls. Views are numbered 0..7.
//
// Each view keeps: a rotation R (rows = view x, y, z axes; z points towards the viewer), a
// camera (position, target, up, lens angle, window on the target plane relative to the target,
// front and back clip distances from the position), the camera switch (display control 22), the
// view box derived from them (origin = low corner, extents delta in view axes, active depth),
// display controls, view flags, and whether the view is active (open) and visible.
// With the camera off the view is the parallel box: x/y = the window around the axis through the
// camera position, z from position - back to position - front along the view direction.
// User-interface thread only.
#pragma once

#include "velahost/XenTypes.h"

// Display control codes used with xenView_setDisplayControl.
constexpr int XEN_DISPLAY_CAMERA = 22;         // camera (perspective) on; view flags word 0 bit 22
constexpr int XEN_DISPLAY_CONTROL46 = 46;      // view flags word 1 bit 14
constexpr int XEN_DISPLAY_FRONTCLIP_OFF = 50;  // front clipping off; word 1 bit 18
constexpr int XEN_DISPLAY_BACKCLIP_OFF = 51;   // back clipping off; word 1 bit 19

// Number of standard camera lenses (0..6); lens kind 7 means "none of them".
constexpr int XEN_STANDARD_LENSES = 7;

// Coordinate systems of Viewport conversions and of GetViewRect / GetViewBox:
// 0 screen (global pixels, y down), 1 view (pixels relative to the view's content rectangle,
// y down, z in 0..1 from back to front), 2 normalised (0..1, y up, z 0 back .. 1 front),
// 3 root (design coordinates).
enum XenCoordSys : int { XEN_COORD_SCREEN = 0, XEN_COORD_VIEW = 1, XEN_COORD_NPC = 2, XEN_COORD_ROOT = 3 };

extern "C" {

// ---- state ----
bool xenView_isActive(int view);     // the view is open
bool xenView_isVisible(int view);    // the view's window is shown
StatusInt xenView_turnOn(int view);  // opens and shows the view; XEN_ERROR for a bad number
StatusInt xenView_turnOff(int view);
// Root model shown by the view (the active model); null for a bad view number.
ModelRefP xenView_getRootModel(int view);
StatusInt xenView_getFlags(ViewFlags* flags, int view);
StatusInt xenView_setFlags(const ViewFlags* flags, int view);
// Display control `code` of the view switched on (nonzero) or off; XEN_ERROR for a bad view or
// an unknown code. Switching 22 on or off keeps the camera parameters.
StatusInt xenView_setDisplayControl(int code, int view, int on);
int xenView_getDisplayControl(int code, int view);  // 1 on, 0 off, -1 bad view or code

// ---- camera parameters ----
// Reads the view's camera; any output may be null. window: relative to the target, on the target
// plane, in view x/y. With the camera off the values describe the parallel box (position = the
// front face centre line, front 0 .. back = box depth unless set otherwise). XEN_ERROR for a bad
// or inactive view.
StatusInt xenView_getCameraParameters(DPoint3d* position, DPoint3d* target, DVec3d* up, rotMatrix* rotation,
                                      DRange2d* window, double* frontDistance, double* backDistance,
                                      int view);
// Writes the camera parts that are not null; the others keep their values. A new position or
// target re-aims the view (up is re-orthogonalised to the new direction). lensAngle (radians) is
// stored; when window is null it also resizes the window about the target with the present aspect.
// lensScale (1.0 = as given) multiplies the half window derived from lensAngle. XEN_ERROR (nothing
// changed) for a bad view, position == target, an up parallel to the direction, a window of zero
// size, or front > back.
StatusInt xenView_setCameraParameters(const DPoint3d* position, const DPoint3d* target, const DVec3d* up,
                                      const double* lensAngle, const double* lensScale,
                                      const DRange2d* window, const double* frontDistance,
                                      const double* backDistance, int view);
// Lens angle (radians), focal length (design units: distance position..target) of the camera.
StatusInt xenView_getCamera(double* lensAngle, double* focalLength, int view);
// Sets only the camera position used by the next xenView_setArea (target and up unchanged);
// target and lensAngle may be null. XEN_ERROR for a bad view.
StatusInt xenView_setRawCamera(const DPoint3d* position, const DPoint3d* target, double lensAngle, int view);
// Sets a parallel view box: rotation (rows = view axes), origin = the box's low corner (lowest
// view x, y and z), corner = a point whose view x/y distance from origin gives the width and the
// height (a zero height follows the width with the window's present aspect, and vice versa),
// depth = box depth, activeDepth = distance of the active plane above the back face. The camera
// position becomes the one given by xenView_setRawCamera (projected onto the box's centre axis
// when it lies off it), or the front face centre. XEN_ERROR (nothing changed) for a bad view,
// a singular rotation, zero width or depth.
StatusInt xenView_setArea(int view, const DPoint3d* corner, const DPoint3d* origin, double depth,
                          double activeDepth, const rotMatrix* rotation);
// Moves the active depth plane to pass through point.
StatusInt xenView_setActiveDepthPoint(int view, const DPoint3d* point);
// View box: origin (low corner), extents in view axes, rotation, active depth above the back face.
StatusInt xenView_getViewBox(DPoint3d* origin, DVec3d* delta, rotMatrix* rotation, double* activeDepth,
                             int view);
// Copies the view's parameters into the window's view info (a no-op that re-validates; the stand-in
// keeps one record). window may be null. XEN_ERROR for a bad view.
StatusInt xenView_synchViewParamsWithViewInfo(int view, WindowHandle window, int synch);

// ---- standard lenses ----
// Angle (radians, horizontal, for a 42.4 unit frame) and focal length of standard lens 0..6
// (fisheye, extra wide, wide, normal, portrait, telephoto, telescopic). XEN_ERROR outside 0..6.
StatusInt xenView_getStandardCameraLens(double* lensAngle, double* lensLength, int lens);
// Focal length for a lens angle (radians) with the 42.4 unit frame; 0 for angles outside (0, pi).
double xenView_cameraLensLengthFromAngle(double lensAngle);

// ---- conversions ----
// Screen (global pixels) -> design point on the active depth plane of the view.
StatusInt xenView_screenToPoint(DPoint3d* point, const DPoint3d* screenPoint, int view);
// Design point -> screen (global pixels; z = view depth 0..1).
StatusInt xenView_pointToScreen(DPoint3d* screenPoint, const DPoint3d* point, int view);
// Projects point onto the plane (planePoint, planeNormal) along the view's line of sight through
// point (the ray from the camera position with the camera on; the view z axis with it off).
// XEN_ERROR (out unchanged) when the line of sight is parallel to the plane or the view is bad.
StatusInt xenVec_projectPointToPlaneInView(DPoint3d* out, const DPoint3d* point, const DPoint3d* planePoint,
                                           const DVec3d* planeNormal, int view);

// ---- view windows ----
WindowHandle xenWindow_viewWindowGet(int view);    // the view's window; null for a bad number
int xenWindow_getViewNumber(WindowHandle window);  // 0..7, or -1 when not a view window
// Content rectangle of a window in global screen pixels; XEN_ERROR for a null window.
StatusInt xenWindow_contentRectGetGlobal(ScreenRect* rect, WindowHandle window);
int xenWindow_getSelectedViewIndex();  // the selected (last used) view
bool xenWindow_isVisible(WindowHandle window);
StatusInt xenWindow_show(WindowHandle window);
StatusInt xenWindow_setInputFocusExt(WindowHandle window, int focus, int reserved1, int reserved2);
WindowHandle xenWindow_getInputFocus();
// The native window of a host window (see Win32Compat.h); null when it has none.
struct HWND__* xenWindow_getNativeHandle(WindowHandle window);
void xenWindow_cursorTurnOff();  // hides the cursor glyph until the next motion
void xenView_defaultCursor();    // restores the default cursor of every view window
// Replaces the cursor shown in a window (a value from LoadCursorA; null restores the default).
void xenWindow_setCursor(WindowHandle window, struct HICON__* cursor);

}  // extern "C"
