// CameraViewEditor: edits the camera inside its own view, in one of nine modes (look around, turn,
// tilt, walk, pan, glide, roll, zoom by moving, zoom by lens). With continuous editing a press
// starts a drag whose cursor travel from the press turns or moves the camera (half the view's width
// turns by dragScale degrees) and the next press ends it; with step editing each press steps by the
// third of the view it falls in.
//
// One instance, viewEditor (static lifetime). Not thread-safe: the host's user-interface thread
// only.
#pragma once

#include "camera/CameraViewUpdate.h"
#include "velahost/Tools.h"

// The view editor's modes (settings bits 18..21).
enum ViewEditMode : int {
    kEditOff = 0,
    kEditLook = 1,
    kEditTurn = 2,
    kEditTilt = 3,
    kEditWalk = 4,
    kEditPan = 5,
    kEditGlide = 6,
    kEditRoll = 7,
    kEditZoomMove = 8,
    kEditZoomLens = 9,
};

class CameraViewEditor : public CameraViewUpdate {
  public:
    CameraViewEditor() = default;
    ~CameraViewEditor() override;

    // In the camera view with a mode set: one step (step editing), or the start or end of a drag.
    // Returns true.
    virtual bool OnDataButton(const OrbButtonEvent& event);
    // Cancels a drag, restoring the camera of the press. Nothing without a drag or for a non-null
    // event outside the camera view. Returns true.
    virtual bool OnResetButton(const OrbButtonEvent* event);
    // During a drag in the camera view: applies the whole displacement from the press. Returns true.
    virtual bool OnModelMotion(const OrbButtonEvent& event);
    // Does nothing. Returns true.
    virtual bool OnModelNoMotion(const OrbButtonEvent& event);

    // Changes the camera by editMode from the event's position: a step from the current camera
    // (step true) or the drag displacement from startCamera; then applies it.
    void Apply(const OrbButtonEvent& event, bool step);

    int rotateAboutFocus = 0;       // settings bit 6: turns keep the focus fixed
    int editMode = kEditLook;       // settings bits 18..21; 0 = editing off
    int dragging = 0;               // 1 between the press that starts a drag and the one that ends it
    double dragScale = 90.0;        // degrees for a travel of half the view's width or height
    DPoint3d dragStartViewPoint{};  // the event's view (screen) point at the drag's start
    double stepAngle = 5.0;         // degrees per step
    double stepDistance = 0.0;      // design units per step
    int continuousEdit = 1;         // settings bit 0: 1 drag editing, 0 step editing

  private:
    bool InCameraView(const OrbButtonEvent& event) const;
};

CameraViewEditor& viewEditor();  // a part of the plug-in state (state/PluginState.h)
