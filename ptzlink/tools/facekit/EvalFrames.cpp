/*
 * Builds the labelled 352 by 288 test frames and scores how well two squares coincide. Frames with
 * a face come first, grouped by face, so a caller can trace a frame back to its face by index. The
 * draws made here share the cutter's generator, so adding or reordering one changes the frames
 * that follow.
 */
#include "EvalFrames.h"

#include <algorithm>
#include <cmath>

#include "Samples.h"

namespace facekit {

std::vector<EvalFrame> MakeEvalFrames(const std::vector<GreyImage>& faces,
                                      const std::vector<GreyImage>& backgrounds, int perFace, int empty,
                                      uint32_t seed) {
    std::vector<EvalFrame> frames;
    FrameCutter cutter(backgrounds, seed);
    std::mt19937& rng = cutter.Rng();
    std::uniform_real_distribution<float> unit(0, 1);
    for (const GreyImage& face : faces) {
        for (int k = 0; k < perFace; ++k) {
            EvalFrame f;
            f.grey = cutter.Next(352, 288);
            f.hasFace = true;
            // Sizes are spread evenly on a log scale: a draw of 0.5 gives about 67 pixels, not 90.
            f.face.size = std::exp(std::log(30.0f) + unit(rng) * (std::log(150.0f) - std::log(30.0f)));
            f.face.x = unit(rng) * (352 - f.face.size);
            f.face.y = unit(rng) * (288 - f.face.size);
            Augment a;
            a.mirror = rng() & 1;
            PasteFace(face, f.face.x, f.face.y, f.face.size, a, rng, f.grey);
            frames.push_back(std::move(f));
        }
    }
    for (int k = 0; k < empty; ++k) {
        EvalFrame f;
        f.grey = cutter.Next(352, 288);
        frames.push_back(std::move(f));
    }
    return frames;
}

float Overlap(const Box& a, const Box& b) {
    const float w = std::min(a.x + a.size, b.x + b.size) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.size, b.y + b.size) - std::max(a.y, b.y);
    // Separate or merely touching squares score 0. Two 100-pixel squares shifted 50 sideways give
    // 5000 / 15000, about 0.33.
    if (w <= 0 || h <= 0) return 0;
    const float inter = w * h;
    return inter / (a.size * a.size + b.size * b.size - inter);
}

}  // namespace facekit
