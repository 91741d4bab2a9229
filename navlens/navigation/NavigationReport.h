// The navigation state as one line of JSON, for the topic "navigation" of the plug-in's state
// description (scripted sessions and tests). User-interface thread only.
#pragma once

#include <string>

// The bindings, speeds and options in use (navInfo or the engine's settings), the speed factor,
// whether a navigation runs, and the camera path: followPath, position, length and sample count.
std::string NavigationState();
