// EditingSession: the sample building in the stand-in host with the plug-in's code linked in, its
// resource file attached, XenMain run and the tool settings window open, and helpers to run the camera edit
// key-in and to find where design points appear in a view. Views: 0 plan (parallel, 60 units per pixel), 1
// oblique, 2 the corridor camera (eye 1500, 7200, 1700 looking along +x at 10000, 7200, 1700), 3 an overview
// camera.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "velahost/HostSession.h"

class EditingSession : public ::testing::Test {
  protected:
    static constexpr int kPlan = 0;
    static constexpr int kOblique = 1;
    static constexpr int kCorridor = 2;
    static constexpr int kOverview = 3;

    void SetUp() override;
    void TearDown() override;

    // Settings flags: camera handles shown, live update, look-around mode, plus `extra`; applied
    // to the editors as a settings load does.
    static void SetFlags(uint32_t extra = 0, int editMode = 1);
    // The camera edit key-in with its argument string.
    static void CameraEdit(const std::string& arguments);
    // Starts the camera edit tool on view `view` (0..7) as the user would: the key-in, then a data
    // button in that view.
    static void EditView(int view);
    // The pixel (rounded) of a design point in a view; fails the test when it is not visible.
    static std::pair<int, int> Pixel(int view, const DPoint3d& point);
    // Position of point handle h on activeCamera.
    static DPoint3d HandlePoint(int h);
    // Messages of a field ("error", "status", "tooltip", ...) with this text since the last clear.
    static int CountMessages(const std::string& field, const std::string& text);
    // Sets the camera of a view by the host calls and re-reads activeCamera when it is that view.
    static void SetClip(int view, double front, double back);
};

// The plug-in's one-line editing state, as the runner prints it.
std::string EditingStateJson();
