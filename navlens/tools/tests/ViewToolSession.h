// ViewToolSession: the plug-in session (testing/PluginSession.h) as the camera tool tests use it:
// key-ins typed as a user types them, clicks and cursor moves in the views, and the plug-in's own
// state (activeCamera, navInfo, the published settings) open to the assertions.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "camera/Camera.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "testing/PluginSession.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

class ViewToolSession : public navlens::testing::PluginSession {
  protected:
    static constexpr int kIso = kOblique;
    static constexpr int kInside = kCorridor;
    static constexpr int kOutside = kOverview;

    void Keyin(const std::string& text);
    void Data(int view, int x, int y) { velahost::DataButton(view, x, y, 0); }
    void Reset(int view, int x, int y) { velahost::ResetButton(view, x, y, 0); }
    void Motion(int view, int x, int y) { velahost::Motion(view, x, y, 0); }
    // The plan view's pixel over design point (x, y).
    static int PlanX(double x) { return int(200.0 + (x - 10000.0) / 60.0 + 0.5); }
    static int PlanY(double y) { return int(150.0 - (y - 5000.0) / 60.0 + 0.5); }

    // The host's camera record of a view (the runner's "print camera").
    static nlohmann::json ViewCamera(int view);
    // Whether a message with this text reached a field ("prompt", "error", "center").
    static bool SawMessage(const std::string& field, const std::string& text) {
        return navlens::testing::SawMessage(field, text);
    }
    // The host's active view tool and primitive tool.
    static OrbTool* ViewTool() { return OrbTool::GetActiveViewTool(); }
    static OrbTool* PrimitiveTool() { return OrbTool::GetActivePrimitiveTool(); }
    // Whether the plug-in's view monitor is registered with the host.
    static bool MonitorRegistered();
};

// Angle between two JSON 3-vectors, degrees.
double AngleBetween(const nlohmann::json& a, const nlohmann::json& b);
double Distance3(const nlohmann::json& a, const nlohmann::json& b);
