// The host's viewport of one view: conversions, symbology, drawing into the view's canvas
// (IViewDraw), cached elements (IViewOutput / ICachedDraw). Owned by the view. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "Canvas.h"
#include "Projection.h"
#include "velahost/ViewManager.h"

struct GkElem {
    struct Prim {
        int kind;  // 0 line string, 1 shape, 2 arc, 3 points
        std::vector<DPoint3d> points;
        DEllipse3d ellipse;
        bool filled;
        TrgbColor line, fill;
        int width;
    };
    std::vector<Prim> prims;
};

namespace velahost {

struct View;
class ViewportImpl;

// Draws design geometry into a viewport's canvas with its current symbology.
class ViewDrawImpl : public IViewDraw {
  public:
    explicit ViewDrawImpl(ViewportImpl* viewport) : vp_(viewport) {}
    void DrawLineString3d(int n, const DPoint3d* points, const DPoint3d* range) override;
    void DrawShape3d(int n, const DPoint3d* points, bool filled, const DPoint3d* range) override;
    void DrawArc3d(const DEllipse3d& ellipse, bool isEllipse, bool filled, const DPoint3d* range) override;
    void DrawPointString3d(int n, const DPoint3d* points, const DPoint3d* range) override;
    void DrawSprite(ISprite* sprite, const DPoint3d* position, const DPoint3d* xVec,
                    int transparency) override;
    void DrawPointStringInView(int n, const DPoint3d* viewPoints) override;
    // Model geometry is drawn with depth test; transients without.
    bool depthTest = false;
    int drawCount = 0;

  private:
    ViewportImpl* vp_;
    std::vector<EyePoint> eye_, scratchA_, scratchB_;  // reused by DrawShape3d
    std::vector<PixelPoint> pixels_;
};

class CachedDrawImpl : public ICachedDraw {
  public:
    explicit CachedDrawImpl(ViewportImpl* viewport) : vp_(viewport) {}
    void BeginCacheElement() override;
    GkElem* EndCacheElement() override;
    void DrawLineString3d(int n, const DPoint3d* points, const DPoint3d* range) override;
    void DrawShape3d(int n, const DPoint3d* points, bool filled, const DPoint3d* range) override;
    void DrawArc3d(const DEllipse3d& ellipse, bool isEllipse, bool filled, const DPoint3d* range) override;
    void DrawPointString3d(int n, const DPoint3d* points, const DPoint3d* range) override;

  private:
    void Add(int kind, const DPoint3d* points, int n, const DEllipse3d* e, bool filled);
    ViewportImpl* vp_;
    std::unique_ptr<GkElem> current_;
};

class ViewOutputImpl : public IViewOutput {
  public:
    explicit ViewOutputImpl(ViewportImpl* viewport) : vp_(viewport), cached_(viewport) {}
    ICachedDraw* GetICachedDraw() override { return &cached_; }
    void DrawGkElem3d(GkElem* element, int mode) override;
    void DeleteCacheElement(GkElem* element) override;
    bool LocateGkElem(GkElem* element, const DPoint2d* viewPoint, double tolerance, int count,
                      DPoint3d* hitPoint, int* discarded, void* reserved1, void* reserved2) override;

  private:
    ViewportImpl* vp_;
    CachedDrawImpl cached_;
};

// Strokes an ellipse into points (closed when isFull).
std::vector<DPoint3d> StrokeArc(const DEllipse3d& e, int segmentsPerTurn = 72);

class ViewportImpl : public OrbViewport {
  public:
    explicit ViewportImpl(int view);
    int GetViewNumber() const override { return view_; }
    ModelRefP GetRootModel() const override;
    StatusInt GetViewInfo(DPoint3d* origin, DVec3d* delta, rotMatrix* rotation,
                          double* activeDepth) const override;
    bool IsCameraOn() const override;
    ViewFlags GetViewFlags() const override;
    uint32_t GetDynamicsStopInterval() const override { return stopInterval; }
    void RootToView(DPoint3d* out, const DPoint3d* in, int count) const override;
    void ViewToRoot(DPoint3d* out, const DPoint3d* in, int count) const override;
    void ScreenToView(DPoint3d* out, const DPoint3d* in, int count) const override;
    void ViewToScreen(DPoint3d* out, const DPoint3d* in, int count) const override;
    void ActiveToView(DPoint3d* out, const DPoint3d* in, int count) const override {
        RootToView(out, in, count);
    }
    void GetViewRect(ScreenRect* rect, int coordSys) const override;
    void SetupFromViewInfo(bool updateFrustum) override;
    void NormalizeCamera() override;
    TrgbColor MakeTrgbColor(int red, int green, int blue, int transparency) const override;
    TrgbColor MakeColorTransparency(TrgbColor color, int transparency) const override;
    TrgbColor GetBackgroundColor() const override { return background; }
    TrgbColor GetContrastToBackgroundColor() const override;
    TrgbColor GetHiliteColor() const override { return 0x0000FFFFu; }
    TrgbColor AdjustColorForContrast(TrgbColor color, TrgbColor background) const override;
    void SetSymbologyRGB(TrgbColor lineColor, TrgbColor fillColor, int lineWidth, int lineStyle) override;
    IViewDraw* GetIViewDraw() override { return &draw_; }
    IViewOutput* GetIViewOutput() override { return &output_; }
    void SetNeedsRefresh() override { needsRefresh_ = true; }
    bool NeedsRefresh() const override { return needsRefresh_; }
    void GetViewBox(DPoint3d corners[8], int coordSys) const override;
    StatusInt SetFrustumFromRootCorners(const DPoint3d corners[8], double compression) override;

    // ---- host side ----
    View& GetView() const;
    Canvas& GetCanvas() { return canvas_; }
    ViewDrawImpl& Draw() { return draw_; }
    void ClearRefresh() { needsRefresh_ = false; }
    // The view's projection as its parameters are now (rebuilt only when they changed).
    const Projection& GetProjection() const;
    // Projects a design segment into pixels, clipped to the view's depth range; false when fully clipped.
    bool ClipSegment(const DPoint3d& a, const DPoint3d& b, PixelPoint* pa, PixelPoint* pb) const;
    // Pixel position (view coordinates) of a design point; false when behind the eye.
    bool ToPixel(const DPoint3d& design, PixelPoint* pixel) const;
    // Depth range [near, far] (distance from the eye) that is drawn.
    void DepthRange(double* nearDepth, double* farDepth) const;
    double EyeDepth(const DPoint3d& design) const;

    TrgbColor lineColor = 0x00FFFFFF, fillColor = 0x00FFFFFF;
    int lineWidth = 1;
    TrgbColor background = 0x00302820;
    uint32_t stopInterval = 100;

  private:
    int view_;
    bool needsRefresh_ = true;
    mutable Projection projection_;
    mutable bool projectionBuilt_ = false;
    Canvas canvas_;
    ViewDrawImpl draw_;
    ViewOutputImpl output_;
};

}  // namespace velahost
