// CameraSetupTool: places the camera of a view with clicks: the first click chooses the view, the
// next places the eye (optionally at the setup eye height above the floor), the cursor then turns
// the focus after it, and the last click applies the camera and ends the tool.
// Created with new by its key-in command and handed to the host, which releases it; the destructor
// undoes what the install did. User-interface thread only.
#pragma once

#include "velahost/Tools.h"

class CameraSetupTool : public OrbViewTool {
  public:
    CameraSetupTool() : OrbViewTool(3, 3) {}

    // The camera glyph into viewport while the eye is placed.
    void DrawDecorations(Viewport* viewport) override;
    // With the eye placed, goes back to placing the eye; otherwise ends the tool.
    bool OnResetButton(const OrbButtonEvent* event) override;
    // Chooses the camera view, then places the eye, then the focus (which applies and ends).
    bool OnDataButton(const OrbButtonEvent& event) override;
    // While the eye is placed: the focus follows the cursor.
    bool OnModelMotion(const OrbButtonEvent& event) override;

    // What the key-in does after InstallToolImplementation: aids suspended, the monitor showing
    // activeCamera and registered, the navigation engine on activeCamera.
    void Install();

    int eyePlaced = 0;  // 1 after the eye was entered, until the focus ends the placement

  protected:
    // Abandons a navigation, forgets the camera view unless the camera editing tool runs
    // underneath, and drops the view monitor.
    ~CameraSetupTool() override;
};
