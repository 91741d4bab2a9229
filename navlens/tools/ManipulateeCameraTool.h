// ManipulateeCameraTool: the camera editing tool (the current command). Its first data button in a
// view selects that view's camera; then the camera is edited by its handles in every other view
// (when the settings show camera handles) and by dragging or clicking in the camera view.
// Created with new by its key-in command and handed to the host, which releases it; the destructor
// undoes what the install did. User-interface thread only.
#pragma once

#include "velahost/Tools.h"

class ManipulateeCameraTool : public OrbPrimitiveTool {
  public:
    static constexpr uint32_t kCommandNumber = 0x01010000;

    // preferredView: whether the key-in named the view to edit.
    explicit ManipulateeCameraTool(bool preferredView);

    void OnReinitialize() override;
    // Handles (with showCameraHandles) and the camera glyph into viewport.
    void DrawDecorations(Viewport* viewport) override;
    bool OnResetButton(const OrbButtonEvent* event) override;
    // Selects the camera view while none is selected; then forwards to the editors.
    bool OnDataButton(const OrbButtonEvent& event) override;
    bool OnModelMotion(const OrbButtonEvent& event) override;
    bool OnModelNoMotion(const OrbButtonEvent& event) override;
    bool OnModelMotionStopped(int value) override;
    // Re-reads a selected camera from its view, then InstallCameraObjects().
    void RestartTool() override;

    // What the tool needs when it starts: aids suspended, the monitor showing activeCamera and
    // registered, all ten handles, the editors on activeCamera, coordinate locks off.
    void InstallCameraObjects();

  protected:
    // Cancels the editors' drags, forgets the camera view and drops the view monitor.
    ~ManipulateeCameraTool() override;
};

// Whether the settings show the camera handles (settings flags bit 16).
bool ShowCameraHandles();
