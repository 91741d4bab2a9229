// Element locate: the locate manager (ILocateElements) that finds the element hit along a view's
// line of sight, and the flat calls of the host's interactive element pick.
// User-interface thread only.
#pragma once

#include "velahost/XenModel.h"
#include "velahost/XenTypes.h"

class Viewport;

// A located element: its model, element id and the hit point.
struct HitPath;

// Optional horizontal pixel range of a locate, in screen (global) pixels, both inclusive.
struct PixelRange {
    int low;
    int high;
};

// Locate filter: called for every candidate of an interactive pick; returns 2 to accept, 0 to
// refuse (explanation, at most 256 bytes, may then say why).
using XenLocateFilterFunc = int (*)(ElementId element, ModelRefP model, char* explanation);

class VELAHOST_API ILocateElements {
  public:
    static ILocateElements& GetManager();
    // The element hit nearest along the view's line of sight through `point` (design): the ray
    // from the camera position with the camera on, the view z axis with it off; only within the
    // view's clip distances (unless the view's clipping is off) and within aperture pixels of the
    // line. With range, only elements whose hit projects into that pixel column range. On a hit
    // *hitPoint (design) is the nearest hit and 0 is returned; XEN_ERROR when nothing is hit.
    virtual StatusInt LocateNearestHit(DPoint3d* hitPoint, const DPoint3d* point, Viewport* viewport,
                                       int aperture, const PixelRange* range) = 0;
    // As LocateNearestHit, counting only the elements that `accept` accepts (2; it gets no
    // explanation buffer): the line of sight passes through the others. A null filter accepts all.
    virtual StatusInt LocateNearestAcceptedHit(DPoint3d* hitPoint, const DPoint3d* point, Viewport* viewport,
                                               int aperture, const PixelRange* range,
                                               XenLocateFilterFunc accept) = 0;
    // The visible element point under point (design) in the viewport with an aperture in pixels;
    // options reserved (0). 0 on a hit, XEN_ERROR otherwise.
    virtual StatusInt LocateVisiblePoint(DPoint3d* hitPoint, const DPoint3d* point, Viewport* viewport,
                                         double aperture, int options) = 0;
    // The interactive pick at a data point: runs the locate filter (slot 4) on the candidates
    // nearest first and returns the first accepted one (owned by the host until the next pick),
    // or null with *reason and explanation (256 bytes) set. maxHits and options are reserved (1, 0).
    virtual HitPath* DoLocateHitPath(int* reason, char* explanation, int maxHits, const DPoint3d* point,
                                     int view, int options) = 0;

  protected:
    virtual ~ILocateElements() = default;
};

extern "C" {

// ---- interactive pick ----
void xenLocate_init();    // resets the locate settings and the filter slots
void xenLocate_normal();  // normal element pick (not a fence)
void xenLocate_allowLocked();
void xenLocate_allowAllModels(int allow);
// Locate function slots: 4 = element filter (XenLocateFilterFunc); 8 = post-locate (reserved).
void xenLocate_setFunction(int slot, XenLocateFilterFunc function);
// The projected point on the element of the last accepted pick.
StatusInt xenLocate_getProjectedPoint(DPoint3d* point);
// Shows a locate failure (its explanation) in the message centre.
void xenLocate_showErrorExplanation(const char* explanation, int reason);
// Shows what was picked in the message centre.
void xenLocate_showPathInfo(const HitPath* path);
void xenAutoLocate_enable(int enable, int a, int b);
void xenMagnet_enableLocate(int enable);
// The element and model of a hit path (0 / null for a null path).
ElementId xenDisplayPath_getCursorElem(const HitPath* path);
ModelRefP xenDisplayPath_getModelRef(const HitPath* path);

}  // extern "C"
