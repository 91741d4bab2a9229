// The camera glyph drawn into another view: the exact primitives and colours, the clip bands and
// the front line switched by the camera view's flags, the cases that draw nothing, and a rendered
// snapshot of the glyph in the stand-in host.
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "camera/Camera.h"
#include "camera/tests/HostViewsFixture.h"
#include "camera/tests/RecordingViewport.h"
#include "velahost/ViewManager.h"

namespace {

// Shared setup: a perspective camera read from view 0, looking along +x at a focus 100 away, and a
// recorder on view 1 that collects what Draw emits. Tests compare the recorded list by position,
// so the drawing order is part of what they check.
class CameraDrawTest : public HostViewsFixture {
  protected:
    void SetUp() override {
        HostViewsFixture::SetUp();
        // View 0 holds the camera; view 1 looks at it obliquely from the side and above.
        SetPerspective(0, {0, 0, 0}, {100, 0, 0}, {0, 0, 1}, {{-40, -30}, {40, 30}}, 10, 300);
        SetParallel(1, {50, -400, 300}, {50, 0, 0}, {0, 0.6, 0.8}, {{-200, -150}, {200, 150}}, 0, 1000);
        // The view must be set up before this read, since the camera takes its geometry from it. A
        // failed assertion in SetUp also keeps the test body from running.
        ASSERT_EQ(camera.ReadFromView(0), 0);
        target = std::make_unique<RecordingViewport>(IViewManager::GetManager().GetViewport(1));
    }
    TrgbColor Colour(int r, int g, int b, int t) const { return target->MakeTrgbColor(r, g, b, t); }

    Camera camera;
    std::unique_ptr<RecordingViewport> target;
};

TEST_F(CameraDrawTest, PerspectiveGlyphPrimitivesAndColours) {
    camera.showClipPlanes = true;
    camera.Draw(target.get(), target.get());
    const auto& d = target->drawn;
    // Four edges, one window rectangle, then a face, a clip band and a front line for each of the
    // four sides: 17 in all.
    ASSERT_EQ(d.size(), 4u + 1u + 4u * 3u);
    const TrgbColor edges[4] = {Colour(0, 0, 255, 0), Colour(0, 0, 255, 0), Colour(0, 255, 0, 0),
                                Colour(255, 0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i].kind, DrawnPrimitive::LineString);
        EXPECT_EQ(d[i].lineColor, edges[i]) << i;
        EXPECT_EQ(d[i].fillColor, edges[i]);
        EXPECT_EQ(d[i].lineWidth, 1);
        ASSERT_EQ(d[i].points.size(), 2u);
        ExpectNear(d[i].points[1], camera.eye, 1e-9, "edge ends at the eye");
    }
    // Window rectangle, lower left corner first (view x runs along -y here).
    EXPECT_EQ(d[4].lineColor, Colour(255, 255, 0, 0));
    ASSERT_EQ(d[4].points.size(), 5u);
    // Looking along +x with z up, right is x × z = -y, so the window corner (-40, -30) lands at y
    // = +40, z = -30.
    ExpectNear(d[4].points[0], {100, 40, -30}, 1e-9, "window corner");
    ExpectNear(d[4].points[2], {100, -40, 30}, 1e-9, "opposite corner");
    ExpectNear(d[4].points[4], d[4].points[0], 0, "closed");
    // Taken from the camera's own view 0, not from view 1 where the glyph is drawn.
    TrgbColor contrast = IViewManager::GetManager().GetViewport(0)->GetContrastToBackgroundColor();
    for (int k = 0; k < 4; ++k) {
        // The sides follow the first five primitives in groups of three, so side k = 1 uses
        // indices 8, 9 and 10.
        const DrawnPrimitive& face = d[5 + 3 * k];
        EXPECT_EQ(face.kind, DrawnPrimitive::Shape);
        EXPECT_TRUE(face.filled);
        EXPECT_EQ(face.points.size(), 4u);
        EXPECT_EQ(face.fillColor, Colour(100, 128, 128, 204));
        const DrawnPrimitive& band = d[6 + 3 * k];
        EXPECT_TRUE(band.filled);
        EXPECT_EQ(band.points.size(), 5u);
        EXPECT_EQ(band.fillColor, Colour(100, 128, 128, 230));
        // The band reaches back to the back clip plane: three times as far as the focus.
        EXPECT_NEAR(band.points[1].x, 300, 1e-9);
        const DrawnPrimitive& front = d[7 + 3 * k];
        EXPECT_EQ(front.kind, DrawnPrimitive::LineString);
        // The contrast colour is taken apart from the low byte up as red, green and blue, then
        // rebuilt with a last component of 0.
        EXPECT_EQ(front.lineColor,
                  Colour(int(contrast & 0xFF), int((contrast >> 8) & 0xFF), int((contrast >> 16) & 0xFF), 0));
        ASSERT_EQ(front.points.size(), 2u);
        EXPECT_NEAR(front.points[0].x, 10, 1e-9) << "front clip at 10";
    }
}

// Each of the two flag bits removes one primitive per side: 17 drawn with neither set, 13 with one
// and 9 with both. The camera is not read again between cases, so Draw has to pick up the view's
// current flags itself.
TEST_F(CameraDrawTest, ViewFlagsSwitchTheClipBandAndTheFrontLine) {
    struct Case {
        uint32_t word1;
        size_t perFace;
    };
    const Case cases[] = {{0, 3}, {0x80000, 2}, {0x40000, 2}, {0xC0000, 1}};
    for (const Case& c : cases) {
        ViewFlags flags;
        ASSERT_EQ(xenView_getFlags(&flags, 0), XEN_SUCCESS);
        // Clears just the two bits under test before setting the case's own, so the bits of the
        // previous case do not carry over and the other flags stay as they were.
        flags.word1 = (flags.word1 & ~0xC0000u) | c.word1;
        ASSERT_EQ(xenView_setFlags(&flags, 0), XEN_SUCCESS);
        // The recorder keeps adding to its list, so it is emptied before each draw that is
        // counted.
        target->drawn.clear();
        camera.showClipPlanes = true;
        camera.Draw(target.get(), target.get());
        EXPECT_EQ(target->drawn.size(), 5 + 4 * c.perFace) << std::hex << c.word1;
    }
    target->drawn.clear();
    camera.showClipPlanes = false;
    camera.Draw(target.get(), target.get());
    // Without clip planes there remain four edges, the window rectangle and four side faces.
    EXPECT_EQ(target->drawn.size(), 9u);
}

TEST_F(CameraDrawTest, ParallelAndOffAxisGlyphs) {
    SetParallel(2, {0, 0, 0}, {100, 0, 0}, {0, 0, 1}, {{-40, -30}, {40, 30}}, 0, 300);
    Camera parallel;
    ASSERT_EQ(parallel.ReadFromView(2), 0);
    ASSERT_EQ(parallel.projectionKind, Parallel);
    parallel.Draw(target.get(), target.get());
    // A reference, not a copy: after the clear and redraw further down, d shows the off-axis
    // primitives.
    const auto& d = target->drawn;
    // The eye rectangle, four edges, the window rectangle and four side faces; index 6 below is
    // therefore the first face.
    ASSERT_EQ(d.size(), 1u + 4u + 1u + 4u);
    EXPECT_EQ(d[0].lineColor, Colour(0, 0, 255, 0)) << "the eye rectangle";
    EXPECT_EQ(d[0].points.size(), 5u);
    EXPECT_EQ(d[6].points.size(), 5u) << "side faces are quadrilaterals";

    // This window runs from -20 to 60, so its middle is at x = 20 rather than 0, and ReadFromView
    // has to classify the camera as off-axis.
    SetPerspective(2, {0, 0, 0}, {100, 0, 0}, {0, 0, 1}, {{-20, -30}, {60, 30}}, 10, 300);
    Camera offAxis;
    ASSERT_EQ(offAxis.ReadFromView(2), 0);
    ASSERT_EQ(offAxis.projectionKind, OffAxis);
    for (bool shiftLine : {true, false}) {
        target->drawn.clear();
        offAxis.showShiftLine = shiftLine;
        offAxis.Draw(target.get(), target.get());
        // The shift line adds one primitive and comes first, which is why it is looked up at index
        // 0.
        ASSERT_EQ(target->drawn.size(), shiftLine ? 10u : 9u);
        if (shiftLine) {
            EXPECT_EQ(d[0].lineColor, Colour(0, 255, 0, 0));
            ExpectNear(d[0].points[0], offAxis.shiftPoint, 1e-9, "shift line");
            ExpectNear(d[0].points[1], offAxis.focus, 1e-9, "shift line");
        }
    }
}

TEST_F(CameraDrawTest, DrawsNothingWhereItMustNot) {
    RecordingViewport own(IViewManager::GetManager().GetViewport(0));
    camera.Draw(&own, &own);
    EXPECT_TRUE(own.drawn.empty()) << "its own view";

    Camera invalid = camera;
    // View numbers run from 0 to 7, so 8 is the first one that makes the camera invalid.
    invalid.viewNumber = 8;
    invalid.Draw(target.get(), target.get());
    EXPECT_TRUE(target->drawn.empty()) << "invalid camera";

    camera.Draw(nullptr, target.get());
    camera.Draw(target.get(), nullptr);
    EXPECT_TRUE(target->drawn.empty());

    Camera closed = camera;
    // The number 5 is in range and the geometry is a valid copy, so it is the closed view alone
    // that has to stop the drawing.
    closed.viewNumber = 5;
    ASSERT_EQ(xenView_turnOff(5), XEN_SUCCESS);
    closed.Draw(target.get(), target.get());
    EXPECT_TRUE(target->drawn.empty()) << "camera view closed";
}

// Draws `camera` into every view redraw, as the plug-in's view monitor does.
class GlyphTransients : public IViewTransients {
  public:
    // Keeps a plain pointer without owning it; the camera must outlive the handler's registration.
    explicit GlyphTransients(Camera* c) : camera_(c) {}
    void DrawTransients(ViewContext* context, bool isPreUpdate) override {
        // Draws in one of the two passes only, so the glyph is not issued twice for an update.
        if (!isPreUpdate) camera_->Draw(context->GetViewport(), context->GetIViewDraw());
    }

  private:
    Camera* camera_;
};

// Counts the pixels of a snapshot by colour (RGB).
std::map<uint32_t, int> SnapshotColours(int view, const std::string& name) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::map<uint32_t, int> colours;
    // A failed snapshot or load gives an empty map, which the test tells apart from a picture
    // without the glyph.
    if (velahost::Snapshot(view, path) != XEN_SUCCESS) return colours;
    int w = 0, h = 0, n = 0;
    // Asking for 3 channels fixes the stride at 3 bytes per pixel, whatever the file itself holds
    // in n.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!pixels) return colours;
    for (int i = 0; i < w * h; ++i)
        colours[uint32_t(pixels[3 * i]) << 16 | uint32_t(pixels[3 * i + 1]) << 8 | pixels[3 * i + 2]]++;
    stbi_image_free(pixels);
    std::filesystem::remove(path);
    return colours;
}

TEST_F(CameraDrawTest, SnapshotOfAnotherViewShowsTheGlyph) {
    GlyphTransients transients(&camera);
    // Taken before the handler is added, as the reference picture without the glyph.
    std::map<uint32_t, int> without = SnapshotColours(1, "camera-glyph-without.png");
    IViewManager::GetManager().AddViewTransientHandler(&transients);
    std::map<uint32_t, int> with = SnapshotColours(1, "camera-glyph-with.png");
    std::map<uint32_t, int> own = SnapshotColours(0, "camera-glyph-own.png");
    // Dropped before the first assertion, because a failing ASSERT returns at once and would leave
    // the manager pointing at a destroyed local object.
    IViewManager::GetManager().DropViewTransientHandler(&transients);
    ASSERT_FALSE(with.empty());
    // Keys are 0xRRGGBB, so 0xFFFF00 is red 255, green 255, blue 0. Looking up a colour that does
    // not occur yields 0.
    EXPECT_GT(with[0xFFFF00], 20) << "yellow window";
    EXPECT_GT(with[0x0000FF], 20) << "blue edges";
    EXPECT_EQ(without[0xFFFF00], 0);
    EXPECT_EQ(own[0xFFFF00], 0) << "nothing in the camera's own view";
}

}  // namespace
