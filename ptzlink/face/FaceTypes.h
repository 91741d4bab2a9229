// Plain records shared by the face detector, its tools and its callers: construction parameters,
// one pyramid level, one accepted window and one followed face. No behaviour, no thread concerns.
#pragma once

#include <cstdint>
#include <vector>

namespace ptz {

// Parameters of a FaceDetector, fixed at construction.
struct DetectorParams {
    int mode = 0;                 // 1 doubles the frame interval, 3 halves it, others leave it
    int width = 0;                // frame width in pixels
    int height = 0;               // frame height in pixels
    unsigned char grayInput = 0;  // nonzero: 8-bit grey, top row first; zero: 24-bit colour, bottom row first
    int frameRate = 0;            // frames per second of the source
    int minFace = 0;              // smallest face side in pixels to look for
    int maxFace = 0;              // largest face side in pixels to look for
};

// One pyramid level: the resampled image size, its source maps and the cascade feature offsets.
struct ScaleLevel {
    int scaledWidth = 0;
    int scaledHeight = 0;
    std::vector<uint16_t> xMap;  // source x of each column, in 1/16 pixel
    std::vector<uint16_t> yMap;  // source y of each row, in 1/16 pixel
    int up = 0;                  // level to frame, 10 fraction bits
    int down = 0;                // frame to level, 10 fraction bits
    int window = 0;              // side of the 22-pixel window in frame pixels
    std::vector<int> offsets;    // y * scaledWidth + x of every cascade feature
};

// A face rectangle in frame pixels.
struct FaceRect {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int16_t cx = 0, cy = 0;
    int32_t size = 0;
};

// One window accepted by every stage, in frame pixels. score is the last stage's sum minus its
// threshold: 0 or less, lower is more face-like.
struct FaceHit {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int16_t cx = 0, cy = 0;
    int32_t size = 0;
    int32_t score = 0;
};

// A face followed from frame to frame.
struct FaceTrack {
    FaceRect rect;           // current face
    FaceRect previousRect;   // face before the last update
    int16_t dx = 0, dy = 0;  // motion of the centre at the last update
    int32_t lastSeen = 0;    // frame counter of the last update
    int32_t hits = 0;        // number of updates, starting at 1
    int8_t misses = 0;
    unsigned char active = 0;
};

// Rectangle part of a hit.
inline FaceRect RectOf(const FaceHit& h) {
    return FaceRect{h.x0, h.y0, h.x1, h.y1, h.cx, h.cy, h.size};
}

// True when the rectangles overlap; touching edges count.
inline bool Intersects(const FaceRect& a, const FaceRect& b) {
    return a.x1 >= b.x0 && a.x0 <= b.x1 && a.y1 >= b.y0 && a.y0 <= b.y1;
}

}  // namespace ptz
