// The host's view manager: redraws, monitors, transient handlers, sprites and tool tips.
#include "velahost/ViewManager.h"

#include <algorithm>

#include "Host.h"
#include "Render.h"
#include "ViewportImpl.h"

namespace velahost {

namespace {

// Serves view requests from the views, lists and messages kept in Host; the manager has no data of
// its own. UpdateView and RefreshAll draw and then clear the refresh mark, while UpdateViewDynamic
// draws and then tells its caller whether to stop. It treats a queued mouse message for the view's
// window as a reason to stop. Monitors and transient handlers are plain pointers in host lists,
// and sprites are loaded by the resource code.
bool InputPendingFor(const View& v) {
    for (const MSG& m : Host::Get().queue)
        if (m.hwnd == v.window.native && m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSELAST) return true;
    return false;
}

class ViewManagerImpl : public IViewManager {
  public:
    Viewport* GetViewport(int view) override {
        View* v = Host::Get().GetActiveView(view);
        return v ? v->viewport.get() : nullptr;
    }
    void UpdateView(Viewport* viewport, int, int, const FullUpdateInfo&) override {
        auto* vp = static_cast<ViewportImpl*>(viewport);
        if (!vp || !vp->GetView().active) return;
        RenderView(*vp);
        vp->ClearRefresh();
    }
    int UpdateViewDynamic(Viewport* viewport, DynamicUpdateInfo&) override {
        auto* vp = static_cast<ViewportImpl*>(viewport);
        Host& host = Host::Get();
        // Tested before any drawing, so once the rest time is over the call returns without
        // touching the picture.
        if (host.resting && host.clock >= host.restUntil) return XEN_DYNAMIC_ABORT_INPUT;  // the rest is over
        if (!vp || !vp->GetView().active) return XEN_DYNAMIC_DONE;
        View& v = vp->GetView();
        RenderView(*vp);
        // Scheduled aborts are used up one per call, oldest first, and come before real pending
        // input. An aborted call skips ClearRefresh, so a view that was marked stays marked for
        // RefreshAll.
        if (!v.scheduledAborts.empty()) {
            int reason = v.scheduledAborts.front();
            v.scheduledAborts.pop_front();
            return reason;
        }
        if (InputPendingFor(v)) return XEN_DYNAMIC_ABORT_INPUT;
        vp->ClearRefresh();
        return XEN_DYNAMIC_DONE;
    }
    void RefreshAll(bool force) override {
        for (View& v : Host::Get().views) {
            // Inactive views are passed over even when forced, and they keep their refresh mark.
            if (!v.active || !(force || v.viewport->NeedsRefresh())) continue;
            RenderView(*v.viewport);
            v.viewport->ClearRefresh();
        }
    }
    void SetNeedsRefreshOnAllViewports() override {
        for (View& v : Host::Get().views) v.viewport->SetNeedsRefresh();
    }
    void SynchViewportWithViewInfo(Viewport* viewport, bool, bool) override {
        if (viewport) viewport->SetupFromViewInfo(true);
    }
    void AddViewMonitor(IViewMonitor* monitor) override { Add(Host::Get().monitors, monitor); }
    void DropViewMonitor(IViewMonitor* monitor) override { Drop(Host::Get().monitors, monitor); }
    void AddViewTransientHandler(IViewTransients* handler) override { Add(Host::Get().transients, handler); }
    void DropViewTransientHandler(IViewTransients* handler) override {
        Drop(Host::Get().transients, handler);
    }
    ISprite* LoadSpriteFromRsrc(int id, void* module) override;
    bool CheckInputDeviceStop() override { return false; }
    const void* GetToolTipOwner() const override { return Host::Get().toolTipOwner; }
    void ShowToolTip(const void* owner, const wchar_t* text, int, int, Viewport*, int, int, int, int,
                     int) override {
        Host::Get().toolTipOwner = owner;
        std::string s;
        // Host messages are narrow text, so each character from 128 up becomes a question mark. A
        // null text gives an empty message.
        for (const wchar_t* p = text; p && *p; ++p) s.push_back(*p < 128 ? char(*p) : '?');
        Host::Get().AddMessage("tooltip", 0, s);
    }
    void ClearToolTip() override { Host::Get().toolTipOwner = nullptr; }

  private:
    template <typename T>
    static void Add(std::vector<T*>& list, T* item) {
        // A second Add of the same item changes nothing. The list does not own its items, so an
        // item must be dropped before it is destroyed.
        if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <typename T>
    static void Drop(std::vector<T*>& list, T* item) {
        // Keeps the order of the other items, and does nothing for an item that was not added.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
};

}  // namespace

ISprite* LoadPluginSprite(int id, void* module);  // Resources.cpp

ISprite* ViewManagerImpl::LoadSpriteFromRsrc(int id, void* module) {
    return LoadPluginSprite(id, module);
}

}  // namespace velahost

IViewManager& IViewManager::GetManager() {
    static velahost::ViewManagerImpl manager;
    return manager;
}
