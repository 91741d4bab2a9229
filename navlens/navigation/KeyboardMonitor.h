// KeyboardMonitor: the host input monitor that navigates with keys while the tool settings window
// has the focus, levels the camera, changes speeds, and notices when a mode combo box of that
// window is being operated (comboLatch), so that keys then go to the combo box.
//
// Thread-safety: host user-interface thread only; it never blocks.
#pragma once

#include "velahost/VelaHost.h"

// Returns 1 when the event was used (the host drops it), 0 when it is passed on.
int KeyboardMonitor(const XenInputEvent* event);

// Levels the active camera by one stage: roll first, then pitch, then heading (for a view axis
// that is nearly vertical: heading, then pitch). Returns false when it was already level.
bool LevelCameraStep();
