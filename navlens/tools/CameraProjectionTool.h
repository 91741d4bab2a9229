// CameraProjectionTool and CameraRollTool: each click applies the projection kind (toolProjection)
// or the roll angle (toolRoll) of the tool settings to the camera of the clicked view, which becomes
// the camera view; the tools stay until a reset.
// Created with new by their key-in commands and released by the host. User-interface thread only.
#pragma once

#include "velahost/Tools.h"

class CameraProjectionTool : public OrbViewTool {
  public:
    CameraProjectionTool() : OrbViewTool(4, -996) {}

    // Ends the tool.
    bool OnResetButton(const OrbButtonEvent* event) override;
    // The clicked view's camera gets toolProjection and is applied.
    bool OnDataButton(const OrbButtonEvent& event) override;

    // What the key-in does after InstallToolImplementation.
    void Install();

  protected:
    ~CameraProjectionTool() override;
};

class CameraRollTool : public OrbViewTool {
  public:
    CameraRollTool() : OrbViewTool(5, -996) {}

    // Ends the tool.
    bool OnResetButton(const OrbButtonEvent* event) override;
    // The clicked view's camera is rolled to toolRoll (degrees) and applied.
    bool OnDataButton(const OrbButtonEvent& event) override;

    // What the key-in does after InstallToolImplementation.
    void Install();

  protected:
    ~CameraRollTool() override;
};
