// Collects the training windows of one cascade stage: positives rendered from the training faces
// and negatives cut from face-free frames, both kept only when the stages trained so far accept
// them. Uses worker threads internally; one call at a time. Every draw has a seed of its own and
// the draws are kept in their order, so the samples are the same for any number of threads.
#pragma once

#include <cstdint>
#include <vector>

#include "Samples.h"

namespace facetrain {

struct MinedSet {
    std::vector<facekit::WindowCodes> samples;
    uint64_t tried = 0;   // windows rendered or scanned
    uint64_t passed = 0;  // of those, accepted by the earlier stages
};

// Renders positives from `faces` (cycling through them) until `want` pass the first `stages` stages
// of `model` or 20 * want were tried.
MinedSet MinePositives(const std::vector<facekit::GreyImage>& faces,
                       const std::vector<facekit::GreyImage>& backgrounds, const ptz::CascadeModel& model,
                       int stages, size_t want, const facekit::RenderOptions& render, uint32_t seed,
                       int threads);

// Scans face-free frames cut from `backgrounds` at the detector's pyramid, plus the given negative
// crops, and keeps windows that pass the first `stages` stages, each with probability `take`, at
// most `perFrame` per frame, until `want` are found or `maxFrames` frames were scanned.
MinedSet MineNegatives(const std::vector<facekit::GreyImage>& backgrounds,
                       const std::vector<facekit::GreyImage>& crops, const ptz::CascadeModel& model,
                       int stages, size_t want, double take, int perFrame, int maxFrames, uint32_t seed,
                       int threads);

}  // namespace facetrain
