// Interactive: steering the current camera from the keyboard. Arrow keys move, space or s
// stops, + and - zoom, z stops the zoom, h homes, b and d change the brightness, o and f
// switch the power, p reads the position, n selects the next camera, q quits. After each key
// the screen shows the last action, its result and the camera's position. On a terminal the
// input is read unbuffered and the screen is redrawn; from a pipe every key is answered with
// one line.
//
// Thread-safety: none; runs on the caller's thread until quit or end of input.
#pragma once

#include <cstdio>

#include "ptzlink/tools/ptzctl/Session.h"

namespace ptzctl {

// Runs the loop on standard input; returns the exit code (kExitOk, or an error of selecting a
// camera).
int RunInteractive(Session& session, std::FILE* out);

}  // namespace ptzctl
