// SceneCamera: what a simulated pan/tilt/zoom camera sees. It renders the camera's 352 x 288
// view of a larger scene image from the camera's current pan, tilt and zoom, so that a tracking
// loop can hand the frames to the library and watch its moves take effect in the next frame.
//
// The optics of a model tie camera units to picture pixels the way the driver's step tables do:
// at the widest zoom one picture pixel is one scene pixel and `panUnitsPerPixel` camera units;
// zooming in magnifies by the ratio of the table's factors.
//
// Thread-safety: Render and the queries read the camera's state through its lock and may be
// called from any thread; the scene must not change while the camera renders it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace camsim {

// An RGB image, top row first.
struct SceneImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// A soft, face-free background of the given size with `face` pasted as a square of side
// `faceSize` centred at (faceX, faceY).
SceneImage MakeScene(int width, int height, const SceneImage& face, int faceX, int faceY, int faceSize);

struct Optics {
    double panUnitsPerPixel = 1;   // at the widest zoom
    double tiltUnitsPerPixel = 1;  // at the widest zoom
    int panSign = 1;               // +1: the pan value grows to the right
    int tiltSign = 1;              // +1: the tilt value grows upwards
    // (zoom position, pan units per pixel) at the corners of the step table, ascending zoom.
    std::vector<std::pair<int, double>> zoomTable;

    // How much the picture is magnified at `zoom` against the widest zoom (1 or more).
    double Magnification(int zoom) const;
};

// The optics of a catalogue model ("vc-c4", "visca-0001-040e" ...), or none for models whose
// driver does not step by picture offsets.
std::optional<Optics> OpticsFor(const std::string& model);

class SceneCamera {
  public:
    static constexpr int kWidth = 352;
    static constexpr int kHeight = 288;

    // `camera` and `scene` must outlive this object. The camera's position now is the one that
    // looks at the centre of the scene.
    SceneCamera(SimulatedCamera& camera, Optics optics, const SceneImage& scene);

    // The current view as 24-bit pixels (blue, green, red), bottom row first; outside the scene
    // the picture is mid grey.
    std::vector<uint8_t> Render() const;

    // The picture position at which scene point (x, y) appears now.
    std::pair<double, double> ToPicture(double sceneX, double sceneY) const;

  private:
    struct View {
        double centreX, centreY, magnification;
    };
    View CurrentView() const;

    SimulatedCamera& camera_;
    Optics optics_;
    const SceneImage& scene_;
    int referencePan_;
    int referenceTilt_;
};

// Converts a top-down RGB picture into the colour frame format above and back.
std::vector<uint8_t> ToBottomUpBgr(const SceneImage& picture);
SceneImage FromBottomUpBgr(const std::vector<uint8_t>& frame, int width, int height);

}  // namespace camsim
