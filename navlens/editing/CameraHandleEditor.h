// CameraHandleEditor: shows the edit handles of the camera view's camera in every other view and
// edits that camera by dragging them: the eye, focus, shift point, middle, window corner, front and
// back clip points, and three rotation rings.
//
// A drag starts with a data press on a handle, follows the cursor (each step starts again from the
// camera copied at the press, so nothing accumulates) and ends with the next press; reset restores
// the copy. The editor draws and picks nothing in the camera view itself.
//
// One instance, handleEditor (static lifetime). Not thread-safe: the host's user-interface thread
// only.
#pragma once

#include <vector>

#include "camera/CameraViewUpdate.h"
#include "editing/CameraHandle.h"
#include "velahost/Tools.h"
#include "velahost/ViewManager.h"

class CameraHandleEditor : public CameraViewUpdate {
  public:
    CameraHandleEditor() = default;
    // Releases the two sprites it holds.
    ~CameraHandleEditor() override;

    // Starts a drag of the handle under the cursor, or ends the drag in progress (also when the
    // press hits no handle; the camera is then applied with a full update). Nothing without a
    // camera or for an event in the camera view. Returns true.
    virtual bool OnDataButton(const OrbButtonEvent& event);
    // Cancels a drag: the camera copied at the press is restored and applied. Nothing unless a drag
    // runs, or for an event in the camera view; event may be null. Returns true.
    virtual bool OnResetButton(const OrbButtonEvent* event);
    // Without a drag: picks the handle under the cursor and hides the tool tip. During a drag: moves
    // the dragged handle to the cursor and applies the camera (or refreshes only the other views
    // when liveUpdate is 0). Nothing in the camera view. Returns true.
    virtual bool OnModelMotion(const OrbButtonEvent& event);
    // Counts towards the hovered handle's tool tip while no drag runs. Returns true.
    virtual bool OnModelNoMotion(const OrbButtonEvent& event);

    // The handle list: all ten handles, or eye, focus and middle; empty without a camera.
    void SetAllHandles();
    void SetBasicHandles();
    // Sprite resourceId of the plug-in's resources with one reference added; null when missing.
    ISprite* LoadHandleSprite(int resourceId);
    // Draws the listed handles of the camera into viewport (not the camera's own view), the hovered
    // one highlighted, and the turn feedback of a ring drag.
    void DrawHandles(Viewport* viewport, IViewDraw* draw);
    // Finds the first listed handle under the event's cursor into hoveredHandle (0 for none) and
    // marks views for refresh when the hover changed; true when one was found.
    bool PickHandle(const OrbButtonEvent& event);
    // The handle under the cursor, 0 for none or without a camera.
    int GetHandleAtCursor(const OrbButtonEvent& event);
    // Ring `ring` (8..10) of `ringCamera` (radius, start and sweep in radians) recorded as a cached
    // element of viewport in the current symbology; the caller deletes it with
    // IViewOutput::DeleteCacheElement. Null without the editor's camera, a view output or a cached
    // draw.
    GkElem* CreateRingElement(Camera* ringCamera, Viewport* viewport, int ring, double radius,
                              double startAngle, double sweep, bool filled);
    // Whether the element passes within a pixel of the event's point in the event's view; on a hit
    // *hitPoint is the nearest point of the element.
    bool LocateOnRing(DPoint3d* hitPoint, const OrbButtonEvent& event, GkElem* element);
    // Shows the hovered handle's name as a tool tip once the cursor rested long enough.
    void ShowHandleTip(const OrbButtonEvent& event);
    // Restarts the rest count and removes this editor's tool tip.
    void HideHandleTip();

    // The centre the rings turn about on c: its focus with rotateAboutFocus, else its eye.
    DPoint3d RotationCentre(const Camera& c) const;

    ISprite* handleSprite = nullptr;        // sprite 1020, one reference held
    ISprite* hiliteHandleSprite = nullptr;  // sprite 1019, one reference held
    int hoveredHandle = 0;                  // handle found by the last pick, 0 = none
    int restCount = 0;                      // consecutive no-motion notifications
    std::vector<CameraHandle> handles;      // the handles of the current tool, in pick order
    int dragHandle = 0;                     // handle being dragged, 0 = none
    int dragging = 0;                       // 1 while a drag runs
    int liveUpdate = 1;                     // settings bit 0: apply each drag step to the camera view
    int rotateAboutFocus = 0;               // settings bit 6: rings turn about the focus
    DPoint3d ringPickPoint{};               // where the ring was hit at the press
    DPoint3d ringDragPoint{};               // the drag point on the ring
    double ringStartAngle = 0.0;            // radians: the turn feedback arc
    double ringSweep = 0.0;

    // Whether handle h is drawn and picked now: by the camera's projection kind and the clip flags
    // of the camera view. False without a camera or without a viewport of the camera view.
    bool IsHandleShown(int h) const;

  private:
    // Whether handle h is shown for the camera view's flags.
    bool IsShown(int h, const ViewFlags& flags) const;
    // The camera the rings are built for: startCamera during a drag, else camera.
    Camera* RingCamera();
    // Moves the dragged handle to P (design point) on a copy of startCamera.
    void DragPoint(int handle, const DPoint3d& p);
    void DragRing(const OrbButtonEvent& event);
    void EndDrag();
};

CameraHandleEditor& handleEditor();  // a part of the plug-in state (state/PluginState.h)
