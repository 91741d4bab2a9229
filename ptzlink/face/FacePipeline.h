// The integer image steps of the face detector, as free functions so that the trainer and the
// evaluator see windows exactly as the detector does: grey conversion, the scale pyramid,
// resampling, the census transform and the cascade evaluation of one window.
// All functions are pure apart from writing their output buffers; they are safe to call from
// several threads on distinct buffers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ptzlink/face/CascadeModel.h"
#include "ptzlink/face/FaceTypes.h"
#include "ptzlink/face/PixelKernels.h"

namespace ptz {

constexpr int kMaxScaleLevels = 30;
constexpr int kMaxFrameSide = 4095;  // keeps 1/16-pixel source maps inside 16 bits

// Table of floor(i / 9) for every sum of nine 8-bit pixels, 0..2295 (nine times 255).
using DivideBy9Table = std::array<int, 9 * 255 + 1>;
const DivideBy9Table& DivideBy9();

// True when a frame of this size can be processed (3..kMaxFrameSide in each direction).
bool ValidFrameSize(int width, int height);

// Converts a frame into `grey` (width * height bytes, top row first). Colour frames are 24-bit,
// bottom row first; grey frames are copied. False (and nothing written) for a null frame or
// an unusable size. Every `path` writes the same bytes (as do those of the functions below).
bool ConvertToGrey(const uint8_t* frame, int width, int height, bool grayInput, uint8_t* grey,
                   PixelPath path = BestPixelPath());

// Builds the pyramid for faces of minFace..maxFace pixels in a width x height frame, with the
// feature offsets of `model`, into `levels` (cleared first; at most kMaxScaleLevels). Levels too
// small to hold one window are left out. Returns the largest scaledWidth * scaledHeight, or 0.
int BuildPyramid(int width, int height, int minFace, int maxFace, const CascadeModel& model,
                 std::vector<ScaleLevel>& levels);

// Resamples the grey frame into `scaled` (level.scaledWidth * level.scaledHeight bytes) with
// 4-bit sub-pixel bilinear weights; neighbours beyond the last row or column repeat the edge.
void Resample(const uint8_t* grey, int width, int height, const ScaleLevel& level, uint8_t* scaled,
              PixelPath path = BestPixelPath());

// Writes the 9-bit census code of every interior pixel of a w x h image into `census` (same
// layout); bit 3 * (dx + 1) + (dy + 1) is set when the 3 x 3 mean is below that neighbour.
// Border pixels are left as they are. Images wider than kMaxFrameSide are not processed.
void CensusTransform(const uint8_t* image, int w, int h, uint16_t* census, PixelPath path = BestPixelPath());

// Evaluates the cascade on the window whose top-left census code is `window`, with the per-level
// feature offsets. Returns the number of stages that accepted, stopping at the first rejection
// (CascadeModel::kStageCount means a face); `score` gets the last evaluated stage's sum minus its
// threshold. With `nonNegativeCosts` (every cost of the model is 0 or more) a stage stops as soon
// as its partial sum exceeds the threshold: the decisions are the same, and `score` of a rejecting
// stage is then a partial sum minus the threshold.
int EvaluateWindow(const CascadeModel& model, const uint16_t* window, const int* offsets, int32_t& score,
                   bool nonNegativeCosts = false);

// The same model with the features of each stage in the order of falling mean cost, so that a
// stage that stops early (non-negative costs) usually stops after fewer lookups. Stage sums, and
// so every decision, are unchanged.
CascadeModel OrderForEarlyStop(const CascadeModel& model);

// True when no cost of the model is negative.
bool HasNonNegativeCosts(const CascadeModel& model);

}  // namespace ptz
