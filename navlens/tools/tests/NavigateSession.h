// NavigateSession: the plug-in session (testing/PluginSession.h) as the tests of the navigate tools,
// the step key-ins and the path use it: the default eye height, the corridor camera, key-in commands
// by number.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "camera/Camera.h"
#include "navigation/CameraNavigation.h"
#include "state/NavInfo.h"
#include "testing/PluginSession.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

using navlens::testing::CameraChange;
using navlens::testing::ChangeSince;
using navlens::testing::CopyOf;

class NavigateSession : public navlens::testing::PluginSession {
  protected:
    static constexpr int kView = kCorridor;

    void SetUp() override;

    // Ends the running tools and lets the host release them.
    void EndTools();
    // Runs a command number with its arguments.
    void Run(uint32_t number, const std::string& arguments = "");
    // Puts the camera of view 2 at eye looking horizontally along heading (degrees) and, when
    // activeCamera shows view 2, re-reads it.
    void PlaceCamera(const DPoint3d& eye, double heading) {
        navlens::testing::PlaceCamera(kView, eye, heading);
    }
    // Whether a message with this text reached the message centre since the last ClearMessages.
    bool Shown(const std::string& text) const { return navlens::testing::SawMessage("", text); }
    // Entry of the plug-in's message list.
    static std::string Message(int entry) { return navlens::testing::PluginMessage(entry); }
};
