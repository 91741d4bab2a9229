/*
 * Holds the single session object, builds and lays out its views, and tells monitors when a view
 * changes. Get creates the session on first use and Renew swaps in another, so references taken
 * from an earlier Get dangle after Renew. The constructor wires each view's window, native handle
 * and viewport together before ResetViews, which needs the viewports.
 */
#include "Host.h"

#include <algorithm>
#include <cmath>

#include "ViewportImpl.h"
#include "velahost/XenState.h"

namespace velahost {

namespace {

std::unique_ptr<Host>& Current() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

void ResetExportedState();

Host& Host::Get() {
    std::unique_ptr<Host>& host = Current();
    if (!host) host.reset(new Host);
    return *host;
}

void Host::Renew() {
    std::unique_ptr<Host> old(new Host);
    std::swap(old, Current());
    old.reset();  // what the old session's parts do as they go sees the new session
    ResetExportedState();
}

Host::Host() {
    for (int i = 0; i < XEN_MAX_VIEWS; ++i) {
        View& v = views[i];
        v.window.kind = 0;
        v.window.view = i;
        // A window handle and its XenWindow point at each other inside the Host object, so these
        // addresses hold only because a Host is never copied.
        v.native.window = &v.window;
        v.window.native = &v.native;
        v.viewport = std::make_unique<ViewportImpl>(i);
    }
    ResetViews();
}

void Host::AddMessage(const std::string& field, int type, const std::string& text,
                      const std::string& detail) {
    messages.push_back({field, type, text, detail});
}

void Host::NotifyViewChanged(int view) {
    View* v = GetView(view);
    if (!v) return;
    // The refresh is requested even when the monitors are not told.
    v->viewport->SetNeedsRefresh();
    if (tcbP->refreshFlags & 0x200) return;  // changes made while refreshing are not reported
    // Monitors may add or remove monitors while being called. The loop walks a copy and skips
    // those already removed; one added meanwhile first hears of the next change.
    std::vector<IViewMonitor*> copy = monitors;
    for (IViewMonitor* m : copy)
        if (std::find(monitors.begin(), monitors.end(), m) != monitors.end())
            m->OnViewChanged(v->viewport.get());
}

void Host::ResetViews() {
    // Eight 400 x 300 view windows in two rows on a 1660 x 680 desktop.
    double u = model ? model->uorPerMeter : 1000.0;
    const DVec3d dirs[4] = {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, {-1, 1, -1}};
    const DVec3d ups[4] = {{0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    for (int i = 0; i < XEN_MAX_VIEWS; ++i) {
        View& v = views[i];
        v.active = i < 4;
        v.window.visible = v.active;
        v.flags = {0, 0};
        v.rawCameraSet = false;
        v.scheduledAborts.clear();
        v.undoActive = true;
        ViewModel& m = v.model;
        m.cameraOn = false;
        // View 5 falls in column 1, row 1: left 420, top 340, right 820, bottom 640.
        m.rect = {10 + (i % 4) * 410, 10 + (i / 4) * 330, 10 + (i % 4) * 410 + 400, 10 + (i / 4) * 330 + 300};
        const DVec3d& d = dirs[i % 4];
        double dist = 50.0 * u;
        m.camera.target = {0, 0, 0};
        m.camera.eye = {-d.x * dist, -d.y * dist, -d.z * dist};
        m.camera.up = ups[i % 4];
        m.Aim(m.camera.eye, m.camera.target, m.camera.up);
        m.camera.window = {{-20.0 * u, -15.0 * u}, {20.0 * u, 15.0 * u}};
        m.camera.front = 0.0;
        m.camera.back = 2.0 * dist;
        // The angle matches the window: half width 20 at distance 50 gives 2 * atan(0.4), about
        // 43.6 degrees.
        m.camera.lensAngle = 2.0 * std::atan2(20.0, 50.0);
        m.activeDistance = dist;
        v.viewport->background = 0x00302820;
        v.viewport->SetNeedsRefresh();
    }
    selectedView = 0;
}

}  // namespace velahost
