// Dispatch of the host message queue to message filters, input monitors, view commands and tools.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "velahost/Tools.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenState.h"

namespace velahost {

std::map<std::pair<HWND, UINT>, XenMessageFilterFunc>& Filters();
std::set<int>& KeysDown();
extern XenInputMonitorFunc g_inputMonitors[4];
extern XenWindowEventFunc g_windowEvents[4];

// Dispatches every queued message, then releases exited tools.
void DispatchQueue();
// Builds a button event from the host state (cursor, current point, viewport).
void BuildHostEvent(OrbButtonEvent* event);

}  // namespace velahost
