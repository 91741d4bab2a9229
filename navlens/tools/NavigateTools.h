// The two navigate tools: view tools that hand the host's events to the navigation engine (and,
// when the camera handles are shown, to the handle editor) and draw the camera glyph, the handles
// and the navigation anchor.
//
// CameraNavigationViewTool navigates with the user's mode bindings; the mouse filter hands it the
// release of a drag as its own click. NavigateViewTool installs a fixed set of bindings for as
// long as it runs and gives the user's settings back when it goes.
//
// Created with new by their key-ins and handed to the host, which releases them; each destructor
// undoes what its install did. User-interface thread only.
#pragma once

#include "frame/NavInfo.h"
#include "navigation/MouseFilter.h"
#include "velahost/Tools.h"

class CameraNavigationViewTool : public OrbViewTool, public DragReleaseTarget {
  public:
    CameraNavigationViewTool(int toolName, int toolPrompt) : OrbViewTool(toolName, toolPrompt) {}

    // Connects the camera objects: aids suspended, activeCamera without clip planes and shift line
    // shown by the registered view monitor, the handle editor with the basic handles and the
    // navigation engine on activeCamera, the monitor and navInfo.
    void Install();

    // Glyph (with the handles shown), the anchor (continuous navigation) and the handles.
    void DrawDecorations(Viewport* viewport) override;
    // While navigating: the navigation is abandoned and the camera restored; otherwise the tool
    // ends.
    bool OnResetButton(const OrbButtonEvent* event) override;
    // Selects the camera view on the first click, then starts or ends a navigation (and a handle
    // drag with the handles shown).
    bool OnDataButton(const OrbButtonEvent& event) override;
    bool OnModelMotion(const OrbButtonEvent& event) override;
    bool OnModelNoMotion(const OrbButtonEvent& event) override;
    bool OnModelMotionStopped(int value) override;
    bool OnInputDeviceEvent(const InputDeviceEvent& event) override;

    bool navigating = false;  // a navigation or drag was started by this tool's click

  protected:
    // Ends the editors' work (a running navigation is abandoned and its camera restored), frees the
    // camera path, forgets the camera view unless the camera editing tool runs and drops the view
    // monitor.
    ~CameraNavigationViewTool() override;
    // Whether the camera handles are shown and operated: settings flag 16 and navInfo.editcamera.
    bool HandlesShown() const;
};

class NavigateViewTool : public OrbViewTool {
  public:
    NavigateViewTool(int toolName, int toolPrompt) : OrbViewTool(toolName, toolPrompt) {}

    // As CameraNavigationViewTool::Install, then keeps a copy of navInfo and installs the simple
    // profile: accelerate and centre anchor on; keys Navigate, Swivel, Float, Glide; mouse Swivel,
    // Float, Glide, Slide (no qualifier, Shift, Ctrl, Ctrl+Shift).
    void Install();

    void DrawDecorations(Viewport* viewport) override;
    bool OnResetButton(const OrbButtonEvent* event) override;
    bool OnDataButton(const OrbButtonEvent& event) override;
    bool OnModelMotion(const OrbButtonEvent& event) override;
    bool OnModelNoMotion(const OrbButtonEvent& event) override;
    bool OnModelMotionStopped(int value) override;
    bool OnInputDeviceEvent(const InputDeviceEvent& event) override;

    bool navigating = false;
    NavInfo savedSettings;  // the user's settings while the tool runs

  protected:
    // Ends the editors' work, forgets the camera view unless the camera editing tool runs, drops
    // the view monitor and gives navInfo back whole.
    ~NavigateViewTool() override;
};
