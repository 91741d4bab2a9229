// NavigationSession: the plug-in session (testing/PluginSession.h) as the engine tests use it: the
// active camera on view 2, navigationEditor driving it with navInfo (no continuous navigation, no
// acceleration), and a view tool that passes the host's events to navigationEditor like the
// navigation tools do.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/Camera.h"
#include "navigation/CameraNavigation.h"
#include "navigation/MouseFilter.h"
#include "state/NavInfo.h"
#include "testing/PluginSession.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

// Forwards the host's tool events to navigationEditor; the mouse filter's drag release and reset
// reach it as its own clicks.
class ForwardingTool : public OrbViewTool, public DragReleaseTarget {
  public:
    ForwardingTool() : OrbViewTool(0, 0) {}
    bool OnDataButton(const OrbButtonEvent& event) override {
        ++dataClicks;
        return navigationEditor().OnDataButton(event);
    }
    bool OnResetButton(const OrbButtonEvent* event) override {
        ++resetClicks;
        return navigationEditor().OnResetButton(event);
    }
    bool OnModelMotion(const OrbButtonEvent& event) override {
        return navigationEditor().OnModelMotion(event);
    }
    bool OnModelNoMotion(const OrbButtonEvent& event) override {
        return navigationEditor().OnModelNoMotion(event);
    }
    int dataClicks = 0;
    int resetClicks = 0;
};

// Counts the view changes it is told about.
class CountingMonitor : public IViewMonitor {
  public:
    void OnViewChanged(Viewport*) override { ++changes; }
    int changes = 0;
};

using navlens::testing::CameraChange;
using navlens::testing::ChangeSince;

class NavigationSession : public navlens::testing::PluginSession {
  protected:
    static constexpr int kView = kCorridor;
    static constexpr double kEye = 1727.2;  // the default eye height at 1000 design units per metre

    void SetUp() override;
    void TearDown() override;

    // Puts the camera of view 2 at eye looking horizontally along heading (degrees), and reads it
    // into activeCamera.
    void PlaceCamera(const DPoint3d& eye, double heading, double pitch = 0.0) {
        navlens::testing::PlaceCamera(kView, eye, heading, pitch);
    }
    // Installs the forwarding tool as the host's view tool.
    ForwardingTool* InstallTool();
    // The screen position of view 2's pixel (x, y).
    DPoint3d Screen(int x, int y) const;
    // A motion event at view 2's pixel (x, y).
    OrbButtonEvent EventAt(int x, int y, int qualifier = 0) const;
    // Number of messages of the message centre of a type.
    int MessagesOfType(int type) const;

    ForwardingTool* tool = nullptr;
};

// Everything of a view that a probe must leave as it found it.
struct ViewState {
    std::string camera;  // the host's camera record of the view
    ViewFlags flags;
    DPoint3d box[8];
    uint32_t locatePrefs;
    int controls[4];  // display controls 22, 46, 50, 51
};
ViewState CaptureView(int view);
void ExpectSameView(const ViewState& a, const ViewState& b);
// Every field of two cameras equal.
void ExpectSameCamera(const Camera& a, const Camera& b);
