// RecordingViewport: a viewport that passes every call on to a real host viewport and records the
// symbology set and each primitive drawn through its geometry output, so tests can read back the
// exact sequence of colours and shapes a drawing operation produced.
#pragma once

#include <vector>

#include "velahost/ViewManager.h"

// Records what a drawing operation sends to a viewport. RecordingViewport takes the place of a
// real one: queries, transforms and colour calls go on to the real viewport, while the geometry
// calls of IDrawGeom end in Record and are not drawn. SetSymbologyRGB does both, so each primitive
// carries the symbology last set before it.
struct DrawnPrimitive {
    enum Kind { LineString, Shape, Arc, Points } kind;
    TrgbColor lineColor;
    TrgbColor fillColor;
    int lineWidth;
    bool filled;
    std::vector<DPoint3d> points;
};

class RecordingViewport : public Viewport, public IDrawGeom {
  public:
    // The real viewport is borrowed: it is not deleted here and has to outlive this object, which
    // forwards calls to it.
    explicit RecordingViewport(Viewport* real) : real_(real) {}
    ~RecordingViewport() override = default;

    std::vector<DrawnPrimitive> drawn;

    // ---- Viewport, passed on ----
    int GetViewNumber() const override { return real_->GetViewNumber(); }
    ModelRefP GetRootModel() const override { return real_->GetRootModel(); }
    StatusInt GetViewInfo(DPoint3d* o, DVec3d* d, rotMatrix* r, double* a) const override {
        return real_->GetViewInfo(o, d, r, a);
    }
    bool IsCameraOn() const override { return real_->IsCameraOn(); }
    ViewFlags GetViewFlags() const override { return real_->GetViewFlags(); }
    uint32_t GetDynamicsStopInterval() const override { return real_->GetDynamicsStopInterval(); }
    void RootToView(DPoint3d* o, const DPoint3d* i, int n) const override { real_->RootToView(o, i, n); }
    void ViewToRoot(DPoint3d* o, const DPoint3d* i, int n) const override { real_->ViewToRoot(o, i, n); }
    void ScreenToView(DPoint3d* o, const DPoint3d* i, int n) const override { real_->ScreenToView(o, i, n); }
    void ViewToScreen(DPoint3d* o, const DPoint3d* i, int n) const override { real_->ViewToScreen(o, i, n); }
    void ActiveToView(DPoint3d* o, const DPoint3d* i, int n) const override { real_->ActiveToView(o, i, n); }
    void GetViewRect(ScreenRect* r, int s) const override { real_->GetViewRect(r, s); }
    void SetupFromViewInfo(bool u) override { real_->SetupFromViewInfo(u); }
    void NormalizeCamera() override { real_->NormalizeCamera(); }
    TrgbColor MakeTrgbColor(int r, int g, int b, int t) const override {
        return real_->MakeTrgbColor(r, g, b, t);
    }
    TrgbColor MakeColorTransparency(TrgbColor c, int t) const override {
        return real_->MakeColorTransparency(c, t);
    }
    TrgbColor GetBackgroundColor() const override { return real_->GetBackgroundColor(); }
    TrgbColor GetContrastToBackgroundColor() const override { return real_->GetContrastToBackgroundColor(); }
    TrgbColor GetHiliteColor() const override { return real_->GetHiliteColor(); }
    TrgbColor AdjustColorForContrast(TrgbColor c, TrgbColor b) const override {
        return real_->AdjustColorForContrast(c, b);
    }
    // Remembers both colours and the width for the primitives that follow; the style is passed on
    // but not recorded.
    void SetSymbologyRGB(TrgbColor line, TrgbColor fill, int width, int style) override {
        line_ = line, fill_ = fill, width_ = width;
        real_->SetSymbologyRGB(line, fill, width, style);
    }
    // Hands out the real viewport's own output, so geometry drawn through the returned pointer
    // does not reach drawn. To be recorded, a call has to go to this object as IDrawGeom.
    IViewDraw* GetIViewDraw() override { return real_->GetIViewDraw(); }
    IViewOutput* GetIViewOutput() override { return real_->GetIViewOutput(); }
    void SetNeedsRefresh() override { real_->SetNeedsRefresh(); }
    bool NeedsRefresh() const override { return real_->NeedsRefresh(); }

    // ---- IDrawGeom, recorded ----
    void DrawLineString3d(int n, const DPoint3d* p, const DPoint3d*) override {
        Record(DrawnPrimitive::LineString, n, p, false);
    }
    void DrawShape3d(int n, const DPoint3d* p, bool filled, const DPoint3d*) override {
        Record(DrawnPrimitive::Shape, n, p, filled);
    }
    void DrawArc3d(const DEllipse3d& e, bool, bool filled, const DPoint3d*) override {
        // An arc is stored as one point, the address of its centre serving as an array of length
        // 1. Axes and sweep are dropped, so arcs of different size around one centre differ only
        // in symbology and fill.
        Record(DrawnPrimitive::Arc, 1, &e.center, filled);
    }
    void DrawPointString3d(int n, const DPoint3d* p, const DPoint3d*) override {
        Record(DrawnPrimitive::Points, n, p, false);
    }

  private:
    void Record(DrawnPrimitive::Kind kind, int n, const DPoint3d* p, bool filled) {
        // The values must stand in the field order of DrawnPrimitive, as aggregate initialisation
        // relies on it. The vector copies the range p to p + n, so the caller may reuse its array,
        // and n = 0 gives an empty list.
        drawn.push_back(DrawnPrimitive{kind, line_, fill_, width_, filled, std::vector<DPoint3d>(p, p + n)});
    }
    Viewport* real_;
    // Stays 0 until the first SetSymbologyRGB, so a primitive drawn earlier is recorded with zero
    // colours.
    TrgbColor line_ = 0, fill_ = 0;
    int width_ = 0;
};
