// EditingSession: the plug-in session (testing/PluginSession.h) with the editors' flags set as the
// camera editing tests start them, and helpers to run the camera edit key-in and to find where design
// points appear in a view.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "testing/PluginSession.h"
#include "velahost/HostSession.h"

class EditingSession : public navlens::testing::PluginSession {
  protected:
    void SetUp() override;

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
    static int CountMessages(const std::string& field, const std::string& text) {
        return navlens::testing::CountMessages(field, text);
    }
    // Sets the camera of a view by the host calls and re-reads activeCamera when it is that view.
    static void SetClip(int view, double front, double back);
};

// The plug-in's one-line editing state, as the runner prints it.
std::string EditingStateJson();
