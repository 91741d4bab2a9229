// The per-pixel loops of the face detector in three builds of the same integer arithmetic: plain
// C++, SSE2 and AVX2. The path is chosen at run time from what the processor supports; every
// path gives the same bytes as the plain one.
#pragma once

#include <cstdint>

namespace ptz {

enum class PixelPath { kPlain = 0, kSse2 = 1, kAvx2 = 2, kAvx512 = 3 };

// "plain", "sse2", "avx2" or "avx512".
const char* PixelPathName(PixelPath path);

// True when this build has the path and the processor runs it. The plain path always is.
// Windows builds have AVX2 and AVX-512 only when the assembler makes every aligned vector move an
// unaligned one (the 64-bit Windows ABI keeps the stack 16-byte aligned, and GCC spills 32- and
// 64-byte registers there with aligned moves); otherwise they stop at SSE2. The AVX-512 path
// needs AVX-512 F, BW and VL; it runs the AVX2 loops where it has none of its own.
bool PixelPathSupported(PixelPath path);

// The fastest supported path (decided once).
PixelPath BestPixelPath();

// The first lookups of the cascade for a census row, evaluated for every window: the two stage-0
// features, then the first `stage1Count` features of stage 1. Costs must be non-negative.
constexpr int kMaxDenseStage1 = 20;  // all of stage 1
struct DenseStages {
    // Each kBins costs, read at census codes 0..511.
    const int16_t* tables[2 + kMaxDenseStage1];
    int offsets[2 + kMaxDenseStage1];  // census offsets of the features inside the window
    int stage1Count = 0;               // 1..kMaxDenseStage1
    int32_t threshold0 = 0, threshold1 = 0;
};

struct PixelKernels {
    // Converts one row of 24-bit pixels to grey, (byte0 + 2 * byte1 + byte2) >> 2. `readable` is
    // the number of bytes that may be read from `colour` (at least 3 * width).
    void (*greyRow)(const uint8_t* colour, int width, long readable, uint8_t* grey);
    // out[c] = (below[c] - top[c]) * fy + 16 * top[c] for c < width (0..4080).
    void (*resampleDown)(const uint8_t* top, const uint8_t* below, int fy, int width, int16_t* out);
    // out[c] = ((v[col + 1] - v[col]) * fx + 16 * v[col]) >> 8 with col = xMap[c] >> 4,
    // fx = xMap[c] & 15, for c < count; v[col + 1] must be readable for every col.
    void (*resampleAcross)(const int16_t* vertical, const uint16_t* xMap, int count, uint8_t* out);
    // Census codes of x = 1..w - 2 of the middle row `mid` (rows `up` and `down` around it) into
    // out[x]; out[0] and out[w - 1] are not written. `columns` is scratch of w entries.
    void (*censusRow)(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int w, uint16_t* columns,
                      uint16_t* out);
    // Windows x = xBegin..xEnd of census row `row` whose stage-0 sum is within threshold0 and whose
    // partial stage-1 sum (the dense features) is within threshold1: their x into cand and that
    // partial sum into sums, in scan order; returns their number. cand and sums need room for
    // xEnd - xBegin + 17 entries.
    int (*firstStages)(const uint16_t* row, int xBegin, int xEnd, const DenseStages& stages, int* cand,
                       int32_t* sums);
    // The number of stage-1 features worth evaluating densely with these loops.
    int denseStage1;
};

// The loops of a path; an unsupported path gives the plain loops.
const PixelKernels& KernelsFor(PixelPath path);

// The AVX2 loops (PixelKernelsAvx2.cpp), or null when the build has none.
const PixelKernels* Avx2Kernels();

// The AVX-512 loops (PixelKernelsAvx512.cpp), or null when the build has none. `packed` takes the
// first stages that pack the stage-0 survivors when the processor has VBMI2 (the path's choice);
// otherwise, or with false, the ones that keep every window in place.
const PixelKernels* Avx512Kernels(bool packed = true);

}  // namespace ptz
