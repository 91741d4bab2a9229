// Labelled test frames for the face detector: held-out faces pasted at 30..150 pixels into
// face-free frames, and face-free frames alone; plus the match rule between a found face and the
// label. Plain functions; thread-safe on distinct data.
#pragma once

#include <cstdint>
#include <vector>

#include "GreyImage.h"

namespace facekit {

struct Box {
    float x = 0, y = 0, size = 0;  // square, frame pixels
};

struct EvalFrame {
    GreyImage grey;  // 352 x 288, top row first
    bool hasFace = false;
    Box face;
};

// `perFace` frames for every face (random size 30..150 log-uniform, random position, random
// mirror), then `empty` face-free frames, all cut from `backgrounds`.
std::vector<EvalFrame> MakeEvalFrames(const std::vector<GreyImage>& faces,
                                      const std::vector<GreyImage>& backgrounds, int perFace, int empty,
                                      uint32_t seed);

// Intersection over union of two squares.
float Overlap(const Box& a, const Box& b);

}  // namespace facekit
