// The two navigate tools: view tools that hand the host's events to the navigation engine (and,
// when the camera handles are shown, to the handle editor) and draw the camera glyph, the handles
// and the navigation anchor.
//
// CameraNavigationViewTool navigates with the user's mode bindings and shows the handles as the
// settings say; the mouse filter hands it the release of a drag as its own click. NavigateViewTool
// shows the handles always, installs a fixed set of bindings for as long as it runs and gives the
// user's settings back when it goes.
//
// Created with new by their key-ins and handed to the host, which releases them; each destructor
// undoes what its install did. User-interface thread only.
#pragma once

#include "navigation/MouseFilter.h"
#include "state/NavInfo.h"
#include "velahost/Tools.h"

// What the two navigate tools share: the host's events go to the navigation engine (which steps the
// camera by the time elapsed and applies it) and, with the handles shown, to the handle editor; the
// first click selects the camera view; a reset ends a running navigation or else the tool. A tool
// says only whether its glyph and handles are shown and what it does on top of that.
class NavigateToolBase : public OrbViewTool {
  public:
    NavigateToolBase(int toolName, int toolPrompt) : OrbViewTool(toolName, toolPrompt) {}

    // Glyph and handles (when shown) and the anchor (continuous navigation).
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
    ~NavigateToolBase() override = default;
    // Whether the camera glyph is drawn and whether the handles are drawn and operated.
    virtual bool GlyphShown() const = 0;
    virtual bool HandlesShown() const = 0;
    // After the first click made the clicked view the camera view. Nothing by default.
    virtual void OnCameraViewSelected() {}
    // Ends the editors' work (a running navigation is abandoned and its camera restored), frees the
    // camera path, forgets the camera view unless the camera editing tool runs and drops the view
    // monitor. Each tool's destructor calls it first.
    void DisconnectCameraObjects();
};

class CameraNavigationViewTool : public NavigateToolBase, public DragReleaseTarget {
  public:
    CameraNavigationViewTool(int toolName, int toolPrompt) : NavigateToolBase(toolName, toolPrompt) {}

    // Connects the camera objects: aids suspended, activeCamera without clip planes and shift line
    // shown by the registered view monitor, the handle editor with the basic handles and the
    // navigation engine on activeCamera, the monitor and navInfo.
    void Install();

  protected:
    ~CameraNavigationViewTool() override;
    // The glyph with settings flag 16; the handles with it and navInfo.editcamera.
    bool GlyphShown() const override;
    bool HandlesShown() const override;
    // The roll of the settings (navInfo.rollAngle, unless -1) is applied to the selected camera.
    void OnCameraViewSelected() override;
};

class NavigateViewTool : public NavigateToolBase {
  public:
    NavigateViewTool(int toolName, int toolPrompt) : NavigateToolBase(toolName, toolPrompt) {}

    // As CameraNavigationViewTool::Install, then keeps a copy of navInfo and installs the simple
    // profile: accelerate and centre anchor on; keys Navigate, Swivel, Float, Glide; mouse Swivel,
    // Float, Glide, Slide (no qualifier, Shift, Ctrl, Ctrl+Shift).
    void Install();

    NavInfo savedSettings;  // the user's settings while the tool runs

  protected:
    // Disconnects the camera objects and gives navInfo back whole.
    ~NavigateViewTool() override;
    // The glyph and the handles always.
    bool GlyphShown() const override { return true; }
    bool HandlesShown() const override { return true; }
};
