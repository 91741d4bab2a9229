// DrawingAids: switching the host's snapping (Magnet) and Ruler aids off around camera edits and
// back on afterwards, never twice in a row. User-interface thread only.
#pragma once

// True between a SuspendAids and the next RestoreAids. Starts false.
bool& aidsSuspended();  // a part of the plug-in state (state/PluginState.h)

// Unless already suspended: snapping off, Ruler off, the snapping aid suspended, and the tool
// settings window shown with the input focus.
void SuspendAids();
// If suspended: snapping on, Ruler on, the snapping aid resumed.
void RestoreAids();
