// XenDescribeState: what a scripted session or a test may ask the plug-in about its state.
// Topic "navigation": the navigation settings and state (NavigationReport.h). Topic "editing": the camera
// view, the handle editor (handles, their positions, hover, drag) and the view editor, as one JSON object on
// one line.
#include <cstdio>
#include <string>

#include "camera/Camera.h"
#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "navigation/NavigationReport.h"
#include "state/GuiItemsData.h"
#include "tools/CameraToolOps.h"
#include "velahost/ViewManager.h"

// GCC 12 at -O3 reports a false -Wrestrict inside std::string's operator+ when a literal is
// prepended to a temporary string (GCC bug 105329); the JSON below is built that way throughout.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace {

std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.17g", v);
    return text;
}

std::string Point(const DPoint3d& p) {
    char text[3 * 32 + 8];
    std::snprintf(text, sizeof(text), "[%.17g,%.17g,%.17g]", p.x, p.y, p.z);
    return text;
}

std::string EditingState() {
    const CameraHandleEditor& h = handleEditor();
    const CameraViewEditor& v = viewEditor();
    std::string s = "{\"cameraView\":" + std::to_string(activeCamera().viewNumber) +
                    ",\"publishedView\":" + std::to_string(g_guiItemsData().view) +
                    ",\"cameraToolActive\":" + (IsCameraToolActive() ? "true" : "false") + ",\"handles\":[";
    for (size_t i = 0; i < h.handles.size(); ++i) s += (i ? "," : "") + std::to_string(int(h.handles[i]));
    s += "],\"handlePoints\":{";
    bool first = true;
    if (h.camera) {
        for (CameraHandle handle : h.handles) {
            if (IsRingHandle(handle) || !h.IsHandleShown(handle)) continue;
            DPoint3d p{};
            h.camera->GetHandlePoint(&p, handle);
            s += std::string(first ? "" : ",") + "\"" + std::to_string(int(handle)) + "\":" + Point(p);
            first = false;
        }
    }
    s += "},\"hovered\":" + std::to_string(h.hoveredHandle) +
         ",\"dragHandle\":" + std::to_string(h.dragHandle) + ",\"dragging\":" + std::to_string(h.dragging) +
         ",\"liveUpdate\":" + std::to_string(h.liveUpdate) +
         ",\"rotateAboutFocus\":" + std::to_string(h.rotateAboutFocus) +
         ",\"ringStartAngle\":" + Number(h.ringStartAngle) + ",\"ringSweep\":" + Number(h.ringSweep) +
         ",\"ringPickPoint\":" + Point(h.ringPickPoint) + ",\"ringDragPoint\":" + Point(h.ringDragPoint) +
         ",\"viewEditor\":{\"editMode\":" + std::to_string(v.editMode) +
         ",\"dragging\":" + std::to_string(v.dragging) +
         ",\"continuousEdit\":" + std::to_string(v.continuousEdit) + ",\"stepAngle\":" + Number(v.stepAngle) +
         ",\"stepDistance\":" + Number(v.stepDistance) + "}}";
    return s;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int XenDescribeState(const char* topic, char* out,
                                                                       int size) {
    if (!topic || !out || size <= 0) return -1;
    std::string text;
    if (std::string(topic) == "editing")
        text = EditingState();
    else if (std::string(topic) == "navigation")
        text = NavigationState();
    else
        return -1;
    std::snprintf(out, size_t(size), "%s", text.c_str());
    return int(text.size());
}
