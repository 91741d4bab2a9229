// DialogSession: the tool settings dialog in runner sessions (testing/RunnerSession.h).
#pragma once

#include <string>

#include "testing/RunnerSession.h"

// The lines of a script that runs `tool` (the lines that start a camera tool, or none), opens the
// dialog (sections shown, the first open), opens sections 2 to 4, and makes view 2 (the corridor
// camera) the camera of the dialog.
inline std::string OpenCameraDialog(const std::string& tool = "") {
    return tool +
           "dialog open\n"
           "dialog iCmd 27 press\n"
           "dialog iCmd 28 press\n"
           "dialog iCmd 29 press\n"
           "dialog oBtn 61 set 2\n";
}
