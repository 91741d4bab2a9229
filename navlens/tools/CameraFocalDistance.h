// CameraFocalDistance: sets the camera's focus distance to the depth of the cursor. The first
// click chooses the camera view; the cursor then moves the focus along the view axis (the element
// surface under the cursor in the camera view, the cursor's design point in other views), and the
// next click applies the camera and ends the tool.
// Created with new by its key-in command and released by the host. User-interface thread only.
#pragma once

#include "velahost/Tools.h"

class CameraFocalDistance : public OrbViewTool {
  public:
    CameraFocalDistance() : OrbViewTool(9, 3) {}

    // The camera glyph into viewport while a camera view is chosen.
    void DrawDecorations(Viewport* viewport) override;
    // Ends the tool.
    bool OnResetButton(const OrbButtonEvent* event) override;
    // Chooses the camera view, or applies the camera and ends the tool.
    bool OnDataButton(const OrbButtonEvent& event) override;
    // Moves the focus to the cursor's depth; positions at or behind the eye are ignored.
    bool OnModelMotion(const OrbButtonEvent& event) override;

    // What the key-in does after InstallToolImplementation.
    void Install();

  protected:
    ~CameraFocalDistance() override;
};

// The smallest focus distance the tool sets, in design units: the host refuses a window of no size.
constexpr double kMinFocusDistance = 1e-3;
