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

// Dispatches every queued message, then releases exited tools.
void DispatchQueue();
// Builds a button event from the host state (cursor, current point, viewport); while a tentative
// point is placed the event carries that point (point kind 2).
void BuildHostEvent(OrbButtonEvent* event);
// The tool events go to: the view tool, else the primitive tool (null for none).
OrbTool* ActiveTool();
// Places the tentative point (design point in a view); the next data or reset press uses it and
// then clears it.
void PlaceTentativePoint(const DPoint3d& point, int view);
// The cursor was put at (x, y) global screen pixels: the cursor state follows and, over a view, a
// mouse move is queued for it, as a window system does.
void CursorMovedTo(int x, int y);

// Holds a reference to the tool an event is dispatched to, so that a tool replaced while it
// handles the event lives until its handler returns.
class ToolRef {
  public:
    explicit ToolRef(OrbTool* tool) : tool_(tool) {
        if (tool_) tool_->AddRef();
    }
    ~ToolRef() {
        if (tool_) tool_->Release();
    }
    ToolRef(const ToolRef&) = delete;
    ToolRef& operator=(const ToolRef&) = delete;
    OrbTool* operator->() const { return tool_; }
    explicit operator bool() const { return tool_ != nullptr; }

  private:
    OrbTool* tool_;
};

}  // namespace velahost
