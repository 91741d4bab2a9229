// Host tool bases: reference counting, install and exit of view and primitive tools, events.
#include "velahost/Tools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Host.h"
#include "Sprite.h"
#include "ViewportImpl.h"

using velahost::Host;

namespace velahost {
void Host::FlushReleasedTools() {
    while (!releasedTools.empty()) {
        std::vector<OrbTool*> batch;
        batch.swap(releasedTools);
        for (OrbTool* t : batch) t->Release();
    }
}
}  // namespace velahost

int VelaRefCountedBase::Release() {
    int c = --refCount_;
    if (c <= 0) delete this;
    return c;
}

void OrbButtonEvent::Init(const DPoint3d* point, const DPoint3d* rawPoint, const DPoint3d* viewPoint,
                          Viewport* viewport, int pointKind, int inputSource, int qualifier) {
    point_ = point ? *point : DPoint3d{};
    rawPoint_ = rawPoint ? *rawPoint : point_;
    viewPoint_ = viewPoint ? *viewPoint : DPoint3d{};
    viewport_ = viewport;
    pointKind_ = pointKind;
    inputSource_ = inputSource;
    qualifier_ = qualifier;
}

int OrbButtonEvent::GetViewNum() const {
    return viewport_ ? viewport_->GetViewNumber() : XEN_NO_VIEW;
}

bool OrbTool::OnPreFilterButtonEvent(const OrbButtonEvent&, bool* handled) {
    if (handled) *handled = false;
    return false;
}

OrbTool* OrbTool::GetActivePrimitiveTool() {
    return Host::Get().primitiveTool;
}
OrbTool* OrbTool::GetActiveViewTool() {
    return Host::Get().viewTool;
}
const OrbButtonEvent& OrbTool::GetCurrentButtonEvent() {
    return Host::Get().currentEvent;
}

StatusInt OrbViewTool::InstallToolImplementation() {
    Host& h = Host::Get();
    if (h.viewTool == this) return XEN_SUCCESS;
    AddRef();
    OrbTool* replaced = h.viewTool;
    h.viewTool = this;
    // The replaced tool goes at once, before its successor sets itself up; a tool whose event is
    // still being dispatched is kept alive by the dispatch's own reference.
    if (replaced) replaced->Release();
    return XEN_SUCCESS;
}

void OrbViewTool::ExitTool() {
    Host& h = Host::Get();
    if (h.viewTool != this) return;
    h.viewTool = nullptr;
    h.releasedTools.push_back(this);
}

Viewport* OrbViewTool::GetPreferredViewport(void*, const char* arguments, int) {
    if (!arguments) return nullptr;
    // "3", "view=3" or "view 3" (views 1..8) anywhere in the arguments.
    const char* p = arguments;
    while (*p) {
        while (*p == ' ' || *p == ';' || *p == ',') ++p;
        const char* word = p;
        while (*p && *p != ' ' && *p != ';' && *p != ',') ++p;
        std::string token(word, p);
        if (token.rfind("view=", 0) == 0) token = token.substr(5);
        if (token == "view") continue;
        if (token.size() == 1 && token[0] >= '1' && token[0] <= '8')
            return IViewManager::GetManager().GetViewport(token[0] - '1');
    }
    return nullptr;
}

StatusInt OrbPrimitiveTool::InstallToolImplementation() {
    Host& h = Host::Get();
    if (h.primitiveTool == this) return XEN_SUCCESS;
    AddRef();
    OrbTool* replacedView = h.viewTool;
    OrbTool* replaced = h.primitiveTool;
    h.viewTool = nullptr;
    h.primitiveTool = this;
    // Replaced tools go at once (view tool first), before their successor sets itself up: their
    // destructors undo what they installed and must not undo the successor's work. A tool whose
    // event is still being dispatched is kept alive by the dispatch's own reference.
    if (replacedView) replacedView->Release();
    if (replaced) replaced->Release();
    return XEN_SUCCESS;
}

void OrbPrimitiveTool::ExitTool() {
    Host& h = Host::Get();
    if (h.primitiveTool != this) return;
    h.primitiveTool = nullptr;
    h.releasedTools.push_back(this);
}

bool OrbPrimitiveTool::CheckSingleShot() {
    return IsSingleShot();
}

bool ManipulatorUtils::TestPointOnSprite(const OrbButtonEvent& event, const DPoint3d* position,
                                         ISprite* sprite) {
    auto* vp = static_cast<velahost::ViewportImpl*>(event.GetViewport());
    if (!vp || !position) return false;
    velahost::PixelPoint p;
    if (!vp->ToPixel(*position, &p)) return false;
    int w = 9, h = 9;
    if (sprite) sprite->GetSize(&w, &h);
    DPoint3d view;
    vp->ScreenToView(&view, &event.GetViewPoint(), 1);
    return std::fabs(view.x - p.x) <= w * 0.5 && std::fabs(view.y - p.y) <= h * 0.5;
}

extern "C" {

void xenState_startDefaultCommand() {
    Host& h = Host::Get();
    if (h.viewTool) {
        h.releasedTools.push_back(h.viewTool);
        h.viewTool = nullptr;
    }
    if (h.primitiveTool) {
        h.releasedTools.push_back(h.primitiveTool);
        h.primitiveTool = nullptr;
    }
}

void xenState_restartCurrentCommand() {
    if (auto* t = dynamic_cast<OrbPrimitiveTool*>(Host::Get().primitiveTool)) t->RestartTool();
}

}  // extern "C"
