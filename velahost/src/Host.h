// The one host state of a session: model, views, clock, input queue, messages, plug-ins, tools,
// view monitors, and the state of each part of the host. A new session replaces it whole.
// Internal to the host library. Not thread-safe: the host runs on one UI thread.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Model.h"
#include "ViewModel.h"
#include "velahost/HostSession.h"
#include "velahost/Tools.h"
#include "velahost/ViewManager.h"
#include "velahost/Win32Compat.h"
#include "velahost/XenDialog.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"

struct XenWindow {
    int kind = 0;   // 0 view window, 1 dialog
    int view = -1;  // view windows: 0..7
    bool visible = true;
    HWND native = nullptr;
    ScreenRect rect{0, 0, 0, 0};
    HCURSOR cursor = nullptr;
};

struct HWND__ {
    XenWindow* window;
};

namespace velahost {

class ViewportImpl;
class Canvas;

struct View {
    ViewModel model;
    bool active = false;
    ViewFlags flags{0, 0};
    bool undoActive = true;
    bool rawCameraSet = false;
    DPoint3d rawCamera{0, 0, 0};
    std::deque<int> scheduledAborts;
    XenWindow window;
    HWND__ native{nullptr};
    std::unique_ptr<ViewportImpl> viewport;
};

// A loaded plug-in and what it registered.
struct Plugin {
    std::string name;  // file stem, e.g. "libnavlens"
    std::string path;
    std::string rscPath;  // its resource file
    void* handle = nullptr;
    std::vector<XenCommandNumber> commands;
    std::vector<DialogHookInfo> hooks;
    XenGenericFunc functions[64] = {};
    int messageList = 0, promptList = 0;
};

// The state private to one part of the host (a source file's own struct), made on first use and
// gone with the session that made it.
class SessionParts {
  public:
    template <typename T>
    T& Get() {
        static const size_t slot = next_++;
        if (slot >= parts_.size()) parts_.resize(slot + 1);
        std::shared_ptr<void>& part = parts_[slot];
        if (!part) part = std::make_shared<T>();
        return *static_cast<T*>(part.get());
    }

  private:
    static inline size_t next_ = 0;             // slots handed out in this process, one per part type
    std::vector<std::shared_ptr<void>> parts_;  // shared_ptr<void> keeps each part's deleter
};

// Host time (milliseconds) at the start of a session: like a machine that has been up for a while,
// never 0, which tick-count readers take for "no time yet".
constexpr uint32_t kSessionStartTime = 3600000;

struct Host {
    static Host& Get();
    // Replaces the host state with a fresh one (the old one is destroyed after the swap) and
    // resets the state blocks plug-ins read through the exported pointers.
    static void Renew();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    std::unique_ptr<Model> model;
    View views[XEN_MAX_VIEWS];
    uint32_t clock = kSessionStartTime;
    std::vector<SessionMessage> messages;
    std::vector<IViewMonitor*> monitors;
    std::vector<IViewTransients*> transients;
    int selectedView = 0;
    OrbTool* primitiveTool = nullptr;     // the current command (holds one reference)
    OrbTool* viewTool = nullptr;          // a view command on top of it (holds one reference)
    std::vector<OrbTool*> releasedTools;  // exited tools, released after the current event
    bool restartPending = false;          // restart the primitive tool after the current event
    OrbButtonEvent currentEvent;
    // Releases tools exited during the last event.
    void FlushReleasedTools();
    POINT physicalCursor{0, 0};  // GetCursorPos / SetCursorPos: top left of the desktop, outside the views
    uint32_t restUntil = 0;      // while the cursor rests: dynamic updates end at this time
    bool resting = false;
    std::deque<MSG> queue;        // the host message queue (all windows)
    uint32_t queueSeenKinds = 0;  // QS_* kinds reported by the last GetQueueStatus

    std::vector<std::unique_ptr<Plugin>> plugins;
    Plugin* currentPlugin = nullptr;  // whose code runs (null: the last loaded)
    Plugin* CallingPlugin() {
        return currentPlugin ? currentPlugin : plugins.empty() ? nullptr : plugins.back().get();
    }
    std::string preferencePath;

    // Window system: the input focus, message filters, keys held, the current cursor.
    WindowHandle focus = nullptr;
    std::map<std::pair<HWND, UINT>, XenMessageFilterFunc> filters;
    std::set<int> keysDown;
    HCURSOR cursor = nullptr;
    XenInputMonitorFunc inputMonitors[4] = {};
    XenWindowEventFunc windowEvents[4] = {};
    const void* toolTipOwner = nullptr;
    SessionParts parts;

    View* GetView(int view) { return view >= 0 && view < XEN_MAX_VIEWS ? &views[view] : nullptr; }
    View* GetActiveView(int view) {
        View* v = GetView(view);
        return v && v->active ? v : nullptr;
    }
    void AddMessage(const std::string& field, int type, const std::string& text,
                    const std::string& detail = "");
    // Tells every view monitor that the view changed (unless suppressed by tcb flag 0x200).
    void NotifyViewChanged(int view);
    // Resets views to the default layout for the current model.
    void ResetViews();

  private:
    Host();
};

}  // namespace velahost
