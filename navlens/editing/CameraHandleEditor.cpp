// The handle editor's display and picking: handle list, sprites, drawing, picking, tool tips.
#include "editing/CameraHandleEditor.h"

#include <cwchar>

#include "camera/ProjectionKind.h"
#include "camera/VectorOps.h"
#include "camera/ViewHelpers.h"
#include "state/ResourceIds.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"

using namespace navlens_vec;

namespace {

// Draws the camera's handles in the other views, finds the one under the cursor and shows its tool
// tip. DrawHandles and PickHandle walk the same handle list with the same IsShown test and build
// rings through CreateRingElement, so picking follows what is drawn. PickHandle leaves its result
// in hoveredHandle, which drives highlighting and the tip, and the hit on a ring in ringPickPoint,
// which the drag code starts from.
constexpr int kHandleSpriteId = 1020;
constexpr int kHiliteSpriteId = 1019;
constexpr int kHiliteTransparency = 75;
constexpr int kRingWidth = 2;
constexpr int kFeedbackWidth = 1;
constexpr int kTipParams[3] = {20, 315, 10};

struct RingColour {
    int red, green, blue;
};
// Indexed by handle minus PitchRing, so HeadingRing (9) takes entry 1, green.
constexpr RingColour kRingColours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

}  // namespace

CameraHandleEditor::~CameraHandleEditor() {
    if (handleSprite) handleSprite->Release();
    if (hiliteHandleSprite) hiliteHandleSprite->Release();
}

// The order of the list is also the picking priority, since PickHandle stops at the first hit:
// point handles win over rings. The loop needs the enum values to stay contiguous from Eye to
// RollRing.
void CameraHandleEditor::SetAllHandles() {
    handles.clear();
    if (!camera) return;
    for (int h = Eye; h <= RollRing; ++h) handles.push_back(CameraHandle(h));
}

void CameraHandleEditor::SetBasicHandles() {
    handles.clear();
    if (!camera) return;
    handles = {Eye, Focus, Middle};
}

// The reference added here is the one the destructor releases. A failed load leaves the pointer
// null, so DrawHandles tries again at the next draw.
ISprite* CameraHandleEditor::LoadHandleSprite(int resourceId) {
    ISprite* sprite = IViewManager::GetManager().LoadSpriteFromRsrc(resourceId, nullptr);
    if (sprite) sprite->AddRef();
    return sprite;
}

DPoint3d CameraHandleEditor::RotationCentre(const Camera& c) const {
    return rotateAboutFocus ? c.focus : c.eye;
}

// Callers must have checked camera, which is used here unchecked. The flags are those of the
// camera's own view, not of the view being drawn, so clip handles follow the clipping state there.
bool CameraHandleEditor::IsShown(int h, const ViewFlags& flags) const {
    if (h == ShiftPoint) return camera->projectionKind == OffAxis;
    if (h == FrontClip) return !(flags.word1 & kFrontClipOff);
    if (h == BackClip) return !(flags.word1 & kBackClipOff);
    return true;
}

bool CameraHandleEditor::IsHandleShown(int h) const {
    if (!camera) return false;
    Viewport* cameraViewport = IViewManager::GetManager().GetViewport(camera->viewNumber);
    return cameraViewport != nullptr && IsShown(h, cameraViewport->GetViewFlags());
}

// While startCamera is valid, the dragged ring is drawn from it and stays still as the camera
// turns.
Camera* CameraHandleEditor::RingCamera() {
    return startCamera.IsValid() ? &startCamera : camera;
}

// Returns null if the camera, the view or its cached drawing is not available, or if the handle is
// not a ring. Otherwise the caller must draw or test the element and then delete it with
// DeleteCacheElement. Angles run from v0 towards v90, so on the heading ring 0 is right and a
// quarter turn is forward.
GkElem* CameraHandleEditor::CreateRingElement(Camera* ringCamera, Viewport* viewport, int ring, double radius,
                                              double startAngle, double sweep, bool filled) {
    if (!camera || !ringCamera || !viewport || !IsRingHandle(ring)) return nullptr;
    IViewOutput* output = viewport->GetIViewOutput();
    ICachedDraw* cached = output ? output->GetICachedDraw() : nullptr;
    if (!cached) return nullptr;
    _dVec3d back = Unit(Diff(ringCamera->eye, ringCamera->focus));
    _dVec3d right = Unit(Cross(ringCamera->up, back));
    // Rebuilt from the other two axes because the stored up need not be perpendicular to the view
    // axis; a tilted one would make the ring an ellipse.
    _dVec3d up = Unit(Cross(back, right));
    _dVec3d forward = Neg(back);
    _dVec3d v0 = ring == PitchRing ? forward : ring == HeadingRing ? right : up;
    _dVec3d v90 = ring == PitchRing ? up : ring == HeadingRing ? forward : right;
    DEllipse3d arc{RotationCentre(*ringCamera), Scale(v0, radius), Scale(v90, radius), startAngle, sweep};
    cached->BeginCacheElement();
    cached->DrawArc3d(arc, false, filled, nullptr);
    return cached->EndCacheElement();
}

bool CameraHandleEditor::LocateOnRing(DPoint3d* hitPoint, const OrbButtonEvent& event, GkElem* element) {
    Viewport* viewport = event.GetViewport();
    IViewOutput* output = viewport ? viewport->GetIViewOutput() : nullptr;
    if (!output || !element) return false;
    DPoint3d view;
    // The test is made in view coordinates with the depth dropped, so a ring is hit by where it
    // appears on screen, whatever the depth of the event's point.
    viewport->ActiveToView(&view, &event.GetPoint(), 1);
    view.z = 0.0;
    DPoint2d point{view.x, view.y};
    int discarded = 0;
    return output->LocateGkElem(element, &point, 1.0, 1, hitPoint, &discarded, nullptr, nullptr);
}

void CameraHandleEditor::DrawHandles(Viewport* viewport, IViewDraw* draw) {
    if (!camera || !viewport || !draw || viewport->GetViewNumber() == camera->viewNumber) return;
    if (!handleSprite) handleSprite = LoadHandleSprite(kHandleSpriteId);
    if (!hiliteHandleSprite) hiliteHandleSprite = LoadHandleSprite(kHiliteSpriteId);
    IViewManager& manager = IViewManager::GetManager();
    Viewport* cameraViewport = manager.GetViewport(camera->viewNumber);
    if (!cameraViewport) return;
    IViewOutput* output = viewport->GetIViewOutput();
    if (!output) return;

    TrgbColor hilite = viewport->MakeColorTransparency(
        viewport->AdjustColorForContrast(viewport->GetHiliteColor(), viewport->GetBackgroundColor()),
        kHiliteTransparency);
    ViewFlags flags = cameraViewport->GetViewFlags();
    double radius = Distance(camera->eye, camera->focus);
    Camera* ringCamera = RingCamera();

    // The rings first and the point handles over them: the rings pass through the eye or the
    // focus, and a handle hidden under a ring could not be seen to be picked.
    for (CameraHandle h : handles) {
        if (!IsShown(h, flags) || !IsRingHandle(h)) continue;
        const RingColour& rc = kRingColours[h - PitchRing];
        TrgbColor colour =
            h == hoveredHandle ? hilite : viewport->MakeTrgbColor(rc.red, rc.green, rc.blue, 0);
        viewport->SetSymbologyRGB(colour, colour, kRingWidth, 0);
        // Just the dragged ring uses the start camera; the other rings follow the camera as it
        // changes.
        GkElem* ring = CreateRingElement(h == dragHandle ? ringCamera : camera, viewport, h, radius, 0.0,
                                         2.0 * kPi, false);
        if (!ring) continue;
        output->DrawGkElem3d(ring, 0);
        output->DeleteCacheElement(ring);
    }
    for (CameraHandle h : handles) {
        if (!IsShown(h, flags) || IsRingHandle(h)) continue;
        DPoint3d position{};
        camera->GetHandlePoint(&position, h);
        draw->DrawSprite(h == hoveredHandle ? hiliteHandleSprite : handleSprite, &position, nullptr, 0);
    }

    if (!dragging || !IsRingHandle(dragHandle)) return;
    TrgbColor yellow = viewport->MakeTrgbColor(255, 255, 0, kHiliteTransparency);
    viewport->SetSymbologyRGB(yellow, yellow, kFeedbackWidth, 0);
    DPoint3d centre = RotationCentre(*camera);
    DPoint3d toPick[2] = {centre, ringPickPoint};
    DPoint3d toDrag[2] = {centre, ringDragPoint};
    draw->DrawLineString3d(2, toPick, nullptr);
    draw->DrawLineString3d(2, toDrag, nullptr);
    if (GkElem* arc =
            CreateRingElement(ringCamera, viewport, dragHandle, radius, ringStartAngle, ringSweep, false)) {
        output->DrawGkElem3d(arc, 0);
        output->DeleteCacheElement(arc);
    }
}

bool CameraHandleEditor::PickHandle(const OrbButtonEvent& event) {
    if (!camera) return false;
    IViewManager& manager = IViewManager::GetManager();
    Viewport* cameraViewport = manager.GetViewport(camera->viewNumber);
    if (!cameraViewport) return false;
    // Remembered before hoveredHandle is cleared, so that leaving a handle can be told from never
    // having been on one. Only leaving refreshes all views; a hit refreshes just the view under
    // the cursor.
    bool hoveredBefore = hoveredHandle != 0;
    ViewFlags flags = cameraViewport->GetViewFlags();
    double radius = Distance(camera->eye, camera->focus);
    Camera* ringCamera = RingCamera();
    hoveredHandle = 0;

    Viewport* viewport = event.GetViewport();
    for (CameraHandle h : handles) {
        if (!IsShown(h, flags)) continue;
        bool hit = false;
        if (!IsRingHandle(h)) {
            DPoint3d position{};
            camera->GetHandlePoint(&position, h);
            hit = ManipulatorUtils::TestPointOnSprite(event, &position, nullptr);
        } else if (GkElem* ring = CreateRingElement(ringCamera, viewport, h, radius, 0.0, 2.0 * kPi, false)) {
            hit = LocateOnRing(&ringPickPoint, event, ring);
            // Deleted whether or not it was hit. The view and its output cannot be null here,
            // because CreateRingElement returns null without them.
            viewport->GetIViewOutput()->DeleteCacheElement(ring);
        }
        if (hit) {
            hoveredHandle = h;
            viewport->SetNeedsRefresh();
            break;
        }
    }
    if (hoveredBefore && hoveredHandle == 0) manager.SetNeedsRefreshOnAllViewports();
    return hoveredHandle != 0;
}

int CameraHandleEditor::GetHandleAtCursor(const OrbButtonEvent& event) {
    if (!camera) return 0;
    return PickHandle(event) ? hoveredHandle : 0;
}

void CameraHandleEditor::ShowHandleTip(const OrbButtonEvent& event) {
    IViewManager& manager = IViewManager::GetManager();
    if (hoveredHandle == 0 || manager.GetToolTipOwner() != nullptr) return;
    ++restCount;
    // Counts calls without motion over a handle. With a toolTipDelay of 5 the first three calls
    // return here and the fourth goes on to show the tip.
    if (restCount < userPrefsP->toolTipDelay - 1) return;
    char text[256] = {};
    if (xenResource_loadFromStringList(text, sizeof(text), nullptr, kHandleTipList, hoveredHandle) !=
        XEN_SUCCESS)
        return;
    wchar_t wide[256] = {};
    std::mbstate_t state{};
    const char* source = text;
    // The limit of 255 leaves the last element of the zeroed buffer as terminator. In the fallback
    // the cast to unsigned char keeps high bytes positive, so 0xE9 becomes 233 even where char is
    // signed.
    if (std::mbsrtowcs(wide, &source, 255, &state) == static_cast<size_t>(-1)) {
        // Not valid in the current locale: take the bytes one by one.
        for (size_t i = 0; i < 255 && text[i]; ++i) wide[i] = wchar_t(static_cast<unsigned char>(text[i]));
    }
    const DPoint3d& at = event.GetViewPoint();
    manager.ShowToolTip(this, wide, int(at.x), int(at.y), event.GetViewport(), kTipParams[0], kTipParams[1],
                        kTipParams[2], 0, 0);
}

// The count restarts on each call, but a tip is cleared only if this editor owns it, so tips of
// others stay up.
void CameraHandleEditor::HideHandleTip() {
    restCount = 0;
    IViewManager& manager = IViewManager::GetManager();
    if (manager.GetToolTipOwner() == this) manager.ClearToolTip();
}
