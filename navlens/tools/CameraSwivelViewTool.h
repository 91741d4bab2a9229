// CameraSwivelViewTool: turns the camera about its eye with the mouse, by running the navigation
// engine with every key and mouse binding set to the swivel motion. One press starts a swivel, the
// next ends it and the tool; the user's navigation settings come back when the tool goes.
// Created with new by its key-in command and released by the host. User-interface thread only.
#pragma once

#include "state/NavInfo.h"
#include "velahost/Tools.h"

class CameraSwivelViewTool : public OrbViewTool {
  public:
    CameraSwivelViewTool() : OrbViewTool(6, 0) {}

    // Without a camera view: the pressed view becomes it. Otherwise starts or ends the swivel; the
    // end of a swivel ends the tool.
    bool OnDataButton(const OrbButtonEvent& event) override;
    // While swivelling: cancels the swivel (the camera goes back). Otherwise ends the tool.
    bool OnResetButton(const OrbButtonEvent* event) override;
    bool OnModelMotion(const OrbButtonEvent& event) override;
    bool OnModelNoMotion(const OrbButtonEvent& event) override;
    bool OnModelMotionStopped(int value) override;
    bool OnInputDeviceEvent(const InputDeviceEvent& event) override;

    // What the key-in does after InstallToolImplementation: the camera objects, the user's
    // navigation settings saved and the swivel profile put in their place.
    void Install();

    int swivelling = 0;    // 1 between the press that starts a swivel and the press that ends it
    NavInfo savedNavInfo;  // the user's navigation settings while the tool runs

  protected:
    // Abandons a running swivel, releases the camera objects and gives the user's navigation
    // settings back.
    ~CameraSwivelViewTool() override;
};
