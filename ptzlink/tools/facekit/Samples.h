// Training and evaluation material for the face cascade: face crops with a held-out split,
// face-free frames cut from background images, faces rendered into frames, and the census codes
// of 22 x 22 windows exactly as the detector computes them. Not thread-safe: each thread uses its
// own generators (they own their random state).
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GreyImage.h"
#include "ptzlink/face/CascadeModel.h"
#include "ptzlink/face/FaceTypes.h"

namespace facekit {

constexpr int kCropSide = 25;  // faces are kept as 25 x 25 crops, tight around the face

using WindowCodes = std::array<uint16_t, ptz::CascadeModel::kFeatureCount>;

// Detector parameters of the tracking use: 352 x 288 colour frames, faces of 30..150 pixels.
ptz::DetectorParams TrackingParams();

// A face source: an .npy array of (N, H, W) crops (only the first `npyLimit` used, -1 for all),
// an image folder of crops, or "image:x,y,size" cutting a square out of a larger image.
struct FaceSet {
    std::vector<GreyImage> train;
    std::vector<GreyImage> heldOut;
};

// Adds the faces of `source` to `set`; every `holdoutEvery`-th face (index % holdoutEvery ==
// holdoutEvery - 1) goes to heldOut when holdoutEvery > 1. Returns false with `error` set.
bool AddFaces(const std::string& source, int npyFirst, int npyCount, int holdoutEvery, FaceSet& set,
              std::string& error);

// Negative crops from an .npy array range (e.g. the non-face half of lfw_subset).
bool AddCrops(const std::string& npy, int first, int count, std::vector<GreyImage>& out, std::string& error);

// Loads every image of the folders as grey.
std::vector<GreyImage> LoadBackgrounds(const std::vector<std::string>& folders);

// Cuts random frames out of background images: a random image, scaled so the frame covers
// 15..100 % of its width, random position, random mirror and upside-down flip.
class FrameCutter {
  public:
    FrameCutter(const std::vector<GreyImage>& images, uint32_t seed) : images_(images), rng_(seed) {}
    GreyImage Next(int width, int height);
    std::mt19937& Rng() { return rng_; }

  private:
    const std::vector<GreyImage>& images_;
    std::mt19937 rng_;
};

// Jitter of a face placed into a window or a frame.
struct Augment {
    bool mirror = false;
    float angle = 0;  // radians
    float noise = 0;  // standard deviation in grey levels
    bool blur = false;
    float gain = 1, bias = 0;
    float gamma = 1;  // tone curve 255 * (v / 255)^gamma before gain and bias
    // Light from one side: values fall linearly to (1 - shade) across the face, towards the
    // direction shadeAngle (radians), after the tone curve.
    float shade = 0;
    float shadeAngle = 0;
};

// maxShade 0 draws no shading (and the same random numbers as before shading existed).
Augment RandomAugment(std::mt19937& rng, float maxAngleDeg, float maxNoise, float blurChance,
                      float maxGamma = 1, float maxShade = 0);

// Draws `face` (a crop) into `frame` as a square of side `size` at (x, y), with the augmentation.
void PasteFace(const GreyImage& face, float x, float y, float size, const Augment& a, std::mt19937& rng,
               GreyImage& frame);

// Census codes of the cascade features for the window at (wx, wy) of side `window` frame pixels,
// sampled from `frame` the way the detector resamples a pyramid level.
bool WindowCodesAt(const GreyImage& frame, float wx, float wy, float window, const ptz::CascadeModel& layout,
                   WindowCodes& codes);

// Jitter of the positive windows.
struct RenderOptions {
    float scaleJitter = 1.14f;  // window side within face / j .. face * j
    float shift = 0.03f;        // extra shift of the window, share of the face size
    float maxAngle = 6;         // degrees
    float maxNoise = 4;         // grey levels
    float blurChance = 0.2f;
    float maxGamma = 1;  // tone curves of gamma 1 / g .. g, log-uniform
    float maxShade = 0;  // side light: shade 0 .. maxShade (see Augment)
};

// A positive sample: `face` rendered at a random size of 30..150 pixels over a random background,
// seen by a window whose side and position are jittered around the face the way the pyramid's
// scale steps and window grid place it.
bool RenderPositive(const GreyImage& face, FrameCutter& backgrounds, const ptz::CascadeModel& layout,
                    const RenderOptions& options, WindowCodes& codes);

// Converts a grey frame into the detector's colour input (24-bit, bottom row first).
std::vector<uint8_t> ToBottomUpColour(const GreyImage& frame);

}  // namespace facekit
