/*
 * Turns a camera's pan, tilt and zoom into a view of a still scene. OpticsFor supplies the unit
 * scales and zoom table, CurrentView converts the camera state into a scene centre and
 * magnification, and both Render and ToPicture build on that view, so drawn pixels and computed
 * positions agree. Positions are relative to those read when the SceneCamera was constructed.
 * MakeScene builds the scene, and the last two functions convert between its pixel layout and the
 * frame layout.
 */
#include "ptzlink/tools/camsim/SceneCamera.h"

#include <algorithm>
#include <cmath>

namespace camsim {
namespace {

// Pan tables of the step move: the factor at each segment corner, in the table's own units.
Optics CanonOptics(double panAtWide, double tiltAtWide, int width, const std::vector<int>& corners) {
    Optics o;
    o.panUnitsPerPixel = panAtWide / 100.0;
    o.tiltUnitsPerPixel = tiltAtWide / 100.0;
    // Corners lie at multiples of the segment width: for the VC-C4, corner 1 is zoom 214 with 0.87
    // units per pixel and corner 10 is zoom 2140 with 0.08.
    for (std::size_t k = 0; k < corners.size(); ++k)
        o.zoomTable.emplace_back(static_cast<int>(k) * width, corners[k] / 100.0);
    return o;
}

// Each panStarts entry opens a segment at a multiple of 2048, and panEnd closes the last one at
// 28672. The nine starts used below therefore lie at 0 to 16384, and the final segment is longer
// than the others.
Optics ViscaOptics(double divisor, double tiltDivisor, const std::vector<int>& panStarts, int panEnd,
                   int tiltAtWide, int tiltSign) {
    Optics o;
    o.panUnitsPerPixel = panStarts.front() / divisor;
    o.tiltUnitsPerPixel = tiltAtWide / tiltDivisor;
    o.tiltSign = tiltSign;
    for (std::size_t k = 0; k < panStarts.size(); ++k)
        o.zoomTable.emplace_back(static_cast<int>(k) * 2048, panStarts[k] / divisor);
    o.zoomTable.emplace_back(28672, panEnd / divisor);
    return o;
}

// Limits before converting, because a double outside the range of uint8_t has no defined
// conversion.
uint8_t Clamp(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

// Interpolates the units per pixel between two corners and divides the widest value by the result.
// For the VC-C4, zoom 107 is halfway from 1.00 to 0.87, so 0.935 units and about 1.07 times; zoom
// 2140 gives 1.00 / 0.08 = 12.5 times.
double Optics::Magnification(int zoom) const {
    if (zoomTable.size() < 2) return 1;
    // Stays in force when zoom lies beyond the last corner, as 2142 does on the VC-C4.
    double units = zoomTable.back().second;
    for (std::size_t i = 1; i < zoomTable.size(); ++i) {
        if (zoom > zoomTable[i].first) continue;
        const auto& [z0, u0] = zoomTable[i - 1];
        const auto& [z1, u1] = zoomTable[i];
        // The lower limit holds a zoom below the first corner at the widest view.
        double t = std::clamp((zoom - z0) / static_cast<double>(z1 - z0), 0.0, 1.0);
        units = u0 + (u1 - u0) * t;
        break;
    }
    return units > 0 ? zoomTable.front().second / units : 1;
}

std::optional<Optics> OpticsFor(const std::string& model) {
    // Canon: percentages per pixel over ten segments (VC-C4 214 wide, VC-C50i 196 wide); pan
    // grows to the right, tilt upwards.
    if (model == "vc-c4") return CanonOptics(100, 110, 214, {100, 87, 74, 61, 51, 41, 32, 24, 17, 12, 8});
    if (model == "vc-c50i") return CanonOptics(85, 95, 196, {85, 73, 63, 52, 41, 32, 24, 17, 11, 7, 4});
    // VISCA: thousandths (class 1) or hundredths (class 2) of a unit per pixel, upwards tilt.
    if (model == "visca-0001-040e" || model == "visca-0001-0504")
        return ViscaOptics(1000, 1000, {1650, 1650, 1020, 825, 675, 525, 360, 270, 120}, 60, 1890, 1);
    if (model == "visca-0001-040d")
        return ViscaOptics(100, 100, {218, 180, 147, 117, 90, 67, 48, 33, 23}, 6, 235, 1);
    // Class 3: 1/100 degree; the tilt is counted from straight up, so it grows downwards.
    if (model == "visca-0001-0439")
        return ViscaOptics(10, 10, {110, 80, 68, 55, 45, 35, 24, 18, 12}, 6, 126, -1);
    return std::nullopt;
}

SceneImage MakeScene(int width, int height, const SceneImage& face, int faceX, int faceY, int faceSize) {
    SceneImage scene;
    scene.width = width;
    scene.height = height;
    // Widened before multiplying, so that a large scene does not overflow int.
    scene.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A plain wall lit softly from the upper left; ripples or edges would be scenery
            // that a detector may mistake for faces.
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            // Falls from 140 at the upper left towards 110 at the lower right.
            double light = 140 - 20 * u - 10 * v;
            uint8_t* p = &scene.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = Clamp(light + 12 * v);
            p[1] = Clamp(light);
            p[2] = Clamp(light - 10 + 8 * u);
        }
    }
    // Without a usable face the plain wall is the result; this also keeps faceSize from being a
    // zero divisor below.
    if (face.width <= 0 || face.height <= 0 || faceSize <= 0) return scene;
    int x0 = faceX - faceSize / 2, y0 = faceY - faceSize / 2;
    // The loop bounds are cut to the scene, so a face that overlaps an edge is cropped instead of
    // written outside the buffer.
    for (int y = std::max(0, y0); y < std::min(height, y0 + faceSize); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x0 + faceSize); ++x) {
            // Nearest-pixel scaling; multiplying first keeps the fraction. With a face 100 wide
            // pasted at size 50, offset 10 reads column 20.
            int sx = (x - x0) * face.width / faceSize, sy = (y - y0) * face.height / faceSize;
            const uint8_t* s = &face.rgb[(static_cast<std::size_t>(sy) * face.width + sx) * 3];
            std::copy(s, s + 3, &scene.rgb[(static_cast<std::size_t>(y) * width + x) * 3]);
        }
    }
    return scene;
}

SceneCamera::SceneCamera(SimulatedCamera& camera, Optics optics, const SceneImage& scene)
    : camera_(camera), optics_(std::move(optics)), scene_(scene) {
    // Whatever position the camera has here becomes the scene centre, so moves made before
    // construction do not shift the view.
    CameraState s = camera_.State();
    referencePan_ = s.pan;
    referenceTilt_ = s.tilt;
}

SceneCamera::View SceneCamera::CurrentView() const {
    // One copy of the state serves the whole view, so pan, tilt and zoom are taken together.
    CameraState s = camera_.State();
    View v;
    // On the VC-C50i, 0.85 units make a pixel, so a pan 85 units above the reference moves the
    // centre 100 scene pixels to the right.
    v.centreX = scene_.width / 2.0 + optics_.panSign * (s.pan - referencePan_) / optics_.panUnitsPerPixel;
    // Subtracted because scene rows count downwards while a positive tiltSign means up: on the
    // VC-C4, 110 units more tilt move the centre 100 rows up.
    v.centreY =
        scene_.height / 2.0 - optics_.tiltSign * (s.tilt - referenceTilt_) / optics_.tiltUnitsPerPixel;
    v.magnification = optics_.Magnification(s.zoom);
    return v;
}

// The inverse of the mapping in Render. The result may lie outside the picture when the point is
// out of view.
std::pair<double, double> SceneCamera::ToPicture(double sceneX, double sceneY) const {
    View v = CurrentView();
    return {kWidth / 2.0 + (sceneX - v.centreX) * v.magnification,
            kHeight / 2.0 + (sceneY - v.centreY) * v.magnification};
}

// Works backwards from each picture pixel to the scene pixel under it, so magnifying leaves no
// gaps. Pixels that miss the scene keep the grey fill.
std::vector<uint8_t> SceneCamera::Render() const {
    View v = CurrentView();
    std::vector<uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight * 3, 128);
    for (int r = 0; r < kHeight; ++r) {
        // The half pixel samples at pixel centres, which keeps the view symmetric about its
        // centre.
        double sy = v.centreY + (r + 0.5 - kHeight / 2.0) / v.magnification;
        // floor sends -0.5 to -1, which is skipped; a plain cast would give 0 and repeat the edge
        // row outside the scene.
        int y = static_cast<int>(std::floor(sy));
        if (y < 0 || y >= scene_.height) continue;
        // r counts from the top but storage starts at the bottom, so r = 0 is written to row 287.
        uint8_t* row = &frame[static_cast<std::size_t>(kHeight - 1 - r) * kWidth * 3];
        for (int c = 0; c < kWidth; ++c) {
            double sx = v.centreX + (c + 0.5 - kWidth / 2.0) / v.magnification;
            int x = static_cast<int>(std::floor(sx));
            if (x < 0 || x >= scene_.width) continue;
            const uint8_t* p = &scene_.rgb[(static_cast<std::size_t>(y) * scene_.width + x) * 3];
            row[c * 3 + 0] = p[2];
            row[c * 3 + 1] = p[1];
            row[c * 3 + 2] = p[0];
        }
    }
    return frame;
}

// Reverses the row order and swaps red with blue; rows are packed without padding.
std::vector<uint8_t> ToBottomUpBgr(const SceneImage& picture) {
    std::vector<uint8_t> frame(picture.rgb.size());
    for (int r = 0; r < picture.height; ++r)
        for (int c = 0; c < picture.width; ++c) {
            const uint8_t* s = &picture.rgb[(static_cast<std::size_t>(r) * picture.width + c) * 3];
            uint8_t* d = &frame[(static_cast<std::size_t>(picture.height - 1 - r) * picture.width + c) * 3];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    return frame;
}

// Undoes ToBottomUpBgr for the same size. The frame must hold at least width * height * 3 bytes,
// since the loops index it by the given size.
SceneImage FromBottomUpBgr(const std::vector<uint8_t>& frame, int width, int height) {
    SceneImage picture{width, height, std::vector<uint8_t>(frame.size())};
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const uint8_t* s = &frame[(static_cast<std::size_t>(height - 1 - r) * width + c) * 3];
            uint8_t* d = &picture.rgb[(static_cast<std::size_t>(r) * width + c) * 3];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    return picture;
}

}  // namespace camsim
