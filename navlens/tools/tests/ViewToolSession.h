// The camera tools in the stand-in host on the sample building: the plug-in's code linked into the
// test and entered through XenMain, key-ins typed as a user types them, clicks and cursor moves
// in the views, and the plug-in's own state (activeCamera, navInfo, the published settings) open
// to the assertions.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "camera/Camera.h"
#include "frame/GuiItemsData.h"
#include "frame/NavInfo.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

class ViewToolSession : public ::testing::Test {
  protected:
    // The sample building's views: 0 the plan (parallel, 60 design units per pixel, centred on
    // 10000, 5000), 1 an isometric parallel view, 2 the perspective inside, 3 the perspective outside.
    static constexpr int kPlan = 0;
    static constexpr int kIso = 1;
    static constexpr int kInside = 2;
    static constexpr int kOutside = 3;

    void SetUp() override;
    void TearDown() override;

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
    static bool SawMessage(const std::string& field, const std::string& text);
    // The host's active view tool and primitive tool.
    static OrbTool* ViewTool() { return OrbTool::GetActiveViewTool(); }
    static OrbTool* PrimitiveTool() { return OrbTool::GetActivePrimitiveTool(); }
    // Whether the plug-in's view monitor is registered with the host.
    static bool MonitorRegistered();
};

// Angle between two JSON 3-vectors, degrees.
double AngleBetween(const nlohmann::json& a, const nlohmann::json& b);
double Distance3(const nlohmann::json& a, const nlohmann::json& b);
