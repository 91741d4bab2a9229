// The per-pixel loops of the face detector in three builds of the same integer arithmetic: plain
// C++, SSE2 and AVX2. The path is chosen at run time from what the processor supports; every
// path gives the same bytes as the plain one.
#pragma once

#include <cstdint>

namespace ptz {

enum class PixelPath { kPlain = 0, kSse2 = 1, kAvx2 = 2 };

// "plain", "sse2" or "avx2".
const char* PixelPathName(PixelPath path);

// True when this build has the path and the processor runs it. The plain path always is.
// AVX2 is left out of Windows builds: the 64-bit Windows ABI only keeps the stack 16-byte aligned,
// and GCC spills 32-byte registers with aligned moves there.
bool PixelPathSupported(PixelPath path);

// The fastest supported path (decided once).
PixelPath BestPixelPath();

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
};

// The loops of a path; an unsupported path gives the plain loops.
const PixelKernels& KernelsFor(PixelPath path);

// The AVX2 loops (PixelKernelsAvx2.cpp), or null when the build has none.
const PixelKernels* Avx2Kernels();

}  // namespace ptz
