// The view manager and its viewports: redraws (full and dynamic), refresh flags, view monitors,
// view transient handlers, drawing into a view, sprites and tool tips.
// All objects are owned by the host; pointers stay valid while the view exists (views live as long
// as the host). User-interface thread only.
#pragma once

#include "velahost/XenTypes.h"
#include "velahost/XenView.h"

class Viewport;
class IViewDraw;
class IViewOutput;

// A sprite (small icon drawn at a point). Reference-counted: AddRef is its first operation.
class VELAHOST_API ISprite {
  public:
    virtual int AddRef() = 0;   // returns the new count
    virtual int Release() = 0;  // returns the new count; the sprite is freed at 0
    virtual void GetSize(int* width, int* height) const = 0;  // pixels

  protected:
    virtual ~ISprite() = default;
};

// Geometry drawing in root (design) coordinates with the viewport's current symbology
// (Viewport::SetSymbologyRGB). range arguments are optional hints and may be null.
class VELAHOST_API IDrawGeom {
  public:
    virtual void DrawLineString3d(int numPoints, const DPoint3d* points, const DPoint3d* range) = 0;
    // A closed polygon; filled with the fill colour when filled, else its outline.
    virtual void DrawShape3d(int numPoints, const DPoint3d* points, bool filled, const DPoint3d* range) = 0;
    virtual void DrawArc3d(const DEllipse3d& ellipse, bool isEllipse, bool filled, const DPoint3d* range) = 0;
    // Each point as a dot of the line width (pixels).
    virtual void DrawPointString3d(int numPoints, const DPoint3d* points, const DPoint3d* range) = 0;

  protected:
    virtual ~IDrawGeom() = default;
};

// Drawing into one view: geometry, sprites and points given in view coordinates.
class VELAHOST_API IViewDraw : public IDrawGeom {
  public:
    // The sprite centred at position (root); xVec and transparency are reserved (null, 0).
    virtual void DrawSprite(ISprite* sprite, const DPoint3d* position, const DPoint3d* xVec,
                            int transparency) = 0;
    // Points given in view coordinates (pixels of the view; z ignored).
    virtual void DrawPointStringInView(int numPoints, const DPoint3d* viewPoints) = 0;

  protected:
    ~IViewDraw() override = default;
};

// A temporary cached element (recorded geometry) of a view output.
struct GkElem;

// Records geometry into a cached element: BeginCacheElement, the IDrawGeom calls, EndCacheElement.
class VELAHOST_API ICachedDraw : public IDrawGeom {
  public:
    virtual void BeginCacheElement() = 0;
    virtual GkElem* EndCacheElement() = 0;  // the recorded element (delete with DeleteCacheElement)

  protected:
    ~ICachedDraw() override = default;
};

// Output of one view: cached elements and their locate.
class VELAHOST_API IViewOutput {
  public:
    virtual ICachedDraw* GetICachedDraw() = 0;
    virtual void DrawGkElem3d(GkElem* element, int mode) = 0;  // mode reserved (0)
    virtual void DeleteCacheElement(GkElem* element) = 0;      // null allowed
    // Whether the element passes within tolerance pixels of viewPoint (view coordinates); on a hit
    // *hitPoint (root) is the nearest point of the element. count, discarded, and the two trailing
    // pointers are reserved (1, any, null, null).
    virtual bool LocateGkElem(GkElem* element, const DPoint2d* viewPoint, double tolerance, int count,
                              DPoint3d* hitPoint, int* discarded, void* reserved1, void* reserved2) = 0;

  protected:
    virtual ~IViewOutput() = default;
};

// Context of one draw pass, handed to view transient handlers.
class VELAHOST_API ViewContext {
  public:
    virtual int GetDrawPurpose() const = 0;  // 32 = a normal update of the view
    virtual Viewport* GetViewport() const = 0;
    virtual IViewDraw* GetIViewDraw() = 0;

  protected:
    virtual ~ViewContext() = default;
};

// Draws transient graphics into every view redraw.
class VELAHOST_API IViewTransients {
  public:
    virtual void DrawTransients(ViewContext* context, bool isPreUpdate) = 0;
    virtual ~IViewTransients() = default;
};

// Told when a view's parameters change (by anyone but the caller that dropped the monitor).
class VELAHOST_API IViewMonitor {
  public:
    virtual void OnViewChanged(Viewport* viewport) = 0;
    virtual void OnViewOpened(Viewport*) {}
    virtual void OnViewClosed(Viewport*) {}
    virtual void OnModelChanged(ModelRefP) {}
    virtual void OnViewMoved(Viewport*, int) {}

  protected:
    virtual ~IViewMonitor() = default;
};

// Options of a full update, in bit order.
struct FullUpdateInfo {
    unsigned eraseBefore : 1;
    unsigned synchViews : 1;
    unsigned clearDynamics : 1;
    unsigned fullUpdate : 1;  // also redraw cached elements from the model
    unsigned noTransients : 1;
    unsigned keepCursor : 1;
};

// Request of a dynamic (interruptible) update.
struct DynamicUpdateInfo {
    uint32_t stopInterval = 0;  // milliseconds the update may take; 0 = no limit
    int budget = 0;             // extra allowance (element draws) beyond the interval
    uint8_t finishPending = 0;  // 1: finish a previously cut-short update
};

// Dynamic update results: 0 finished; 2 cut short by pending input; 3 cut short by the stop
// interval; 7 cut short by the host (for instance an interval exhausted by the budget).
constexpr int XEN_DYNAMIC_DONE = 0;
constexpr int XEN_DYNAMIC_ABORT_INPUT = 2;
constexpr int XEN_DYNAMIC_ABORT_TIMEOUT = 3;
constexpr int XEN_DYNAMIC_ABORT_HOST = 7;

// One view on the screen: its parameters, conversions, symbology and redraw state.
class VELAHOST_API Viewport {
  public:
    virtual int GetViewNumber() const = 0;
    virtual ModelRefP GetRootModel() const = 0;
    // Origin (low corner), extents, rotation and active depth of the view box; XEN_ERROR when the
    // view is not open. Any output may be null.
    virtual StatusInt GetViewInfo(DPoint3d* origin, DVec3d* delta, rotMatrix* rotation,
                                  double* activeDepth) const = 0;
    virtual bool IsCameraOn() const = 0;
    virtual ViewFlags GetViewFlags() const = 0;
    virtual uint32_t GetDynamicsStopInterval() const = 0;  // milliseconds
    // Coordinate conversions of count points (in place allowed).
    virtual void RootToView(DPoint3d* out, const DPoint3d* in, int count) const = 0;
    virtual void ViewToRoot(DPoint3d* out, const DPoint3d* in, int count) const = 0;
    virtual void ScreenToView(DPoint3d* out, const DPoint3d* in, int count) const = 0;
    virtual void ViewToScreen(DPoint3d* out, const DPoint3d* in, int count) const = 0;
    // Active (design) coordinates -> view coordinates; same as RootToView in this host.
    virtual void ActiveToView(DPoint3d* out, const DPoint3d* in, int count) const = 0;
    // The view rectangle in the given system (0 screen, 1 view).
    virtual void GetViewRect(ScreenRect* rect, int coordSys) const = 0;
    // Recomputes the cached conversions from the view's parameters.
    virtual void SetupFromViewInfo(bool updateFrustum) = 0;
    // Makes the camera consistent: up perpendicular to the view direction, 0 < front < back.
    virtual void NormalizeCamera() = 0;
    // ---- symbology and colours ----
    virtual TrgbColor MakeTrgbColor(int red, int green, int blue, int transparency) const = 0;
    virtual TrgbColor MakeColorTransparency(TrgbColor color, int transparency) const = 0;
    virtual TrgbColor GetBackgroundColor() const = 0;
    virtual TrgbColor GetContrastToBackgroundColor() const = 0;
    virtual TrgbColor GetHiliteColor() const = 0;
    virtual TrgbColor AdjustColorForContrast(TrgbColor color, TrgbColor background) const = 0;
    // Line colour, fill colour, line width (pixels) and style (0 solid) of what is drawn next.
    virtual void SetSymbologyRGB(TrgbColor lineColor, TrgbColor fillColor, int lineWidth, int lineStyle) = 0;
    virtual IViewDraw* GetIViewDraw() = 0;
    virtual IViewOutput* GetIViewOutput() = 0;
    // ---- refresh ----
    virtual void SetNeedsRefresh() = 0;
    virtual bool NeedsRefresh() const = 0;

  protected:
    virtual ~Viewport() = default;
};

// The host's full viewport, with the view frustum as eight corners (index bit 0: high x, bit 1:
// high y, bit 2: high z = front).
class VELAHOST_API OrbViewport : public Viewport {
  public:
    virtual void GetViewBox(DPoint3d corners[8], int coordSys) const = 0;
    // Sets the view from the frustum corners (root): parallel when front and back faces are the
    // same size, else a camera at their apex. compression is reserved (1.0). XEN_ERROR for
    // degenerate corners (the view is unchanged).
    virtual StatusInt SetFrustumFromRootCorners(const DPoint3d corners[8], double compression) = 0;

  protected:
    ~OrbViewport() override = default;
};

class VELAHOST_API IViewManager {
  public:
    static IViewManager& GetManager();
    virtual Viewport* GetViewport(int view) = 0;  // null unless the view is open (0..7)
    // Full redraw; drawMode and drawPurpose as the host defines (0 and 1 for a normal update).
    virtual void UpdateView(Viewport* viewport, int drawMode, int drawPurpose,
                            const FullUpdateInfo& info) = 0;
    // Interruptible redraw; returns XEN_DYNAMIC_DONE or an abort reason (2, 3, 7).
    virtual int UpdateViewDynamic(Viewport* viewport, DynamicUpdateInfo& info) = 0;
    // Redraws every view that needs it (all when force); then clears their refresh flags.
    virtual void RefreshAll(bool force) = 0;
    virtual void SetNeedsRefreshOnAllViewports() = 0;
    virtual void SynchViewportWithViewInfo(Viewport* viewport, bool updateWindow, bool updateCamera) = 0;
    // Monitors and transient handlers; adding one twice registers it once; dropping an unknown
    // one does nothing. Not owned by the host.
    virtual void AddViewMonitor(IViewMonitor* monitor) = 0;
    virtual void DropViewMonitor(IViewMonitor* monitor) = 0;
    virtual void AddViewTransientHandler(IViewTransients* handler) = 0;
    virtual void DropViewTransientHandler(IViewTransients* handler) = 0;
    // Sprite `id` of the resource file of module (null: the calling plug-in's); null when none.
    // The caller receives no reference of its own: AddRef to keep it.
    virtual ISprite* LoadSpriteFromRsrc(int id, void* module) = 0;
    // True when the user stopped a 3-D input device.
    virtual bool CheckInputDeviceStop() = 0;
    // ---- tool tips ----
    virtual const void* GetToolTipOwner() const = 0;
    // Shows text at (x, y) screen pixels of the viewport; p1..p3 are display parameters passed on.
    virtual void ShowToolTip(const void* owner, const wchar_t* text, int x, int y, Viewport* viewport, int p1,
                             int p2, int p3, int reserved1, int reserved2) = 0;
    virtual void ClearToolTip() = 0;

  protected:
    virtual ~IViewManager() = default;
};
