/*
 * Turns rows of pixels into the cascade's first candidate windows and picks which build of these
 * loops runs. The steps chain by their buffers: grey bytes, a resample down between two rows into
 * values scaled by 16, a resample across back to bytes, nine-bit census codes, then table costs
 * that pass or reject window positions. Callers reach a path through a table of function pointers,
 * handed out after a support check, with the plain table as fallback. The loops keep nothing
 * between calls; what persists is the result of the processor checks and the best path.
 */
#include "ptzlink/face/PixelKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
// The second test is for MSVC, which does not define __SSE2__ although x64 always has SSE2. Where
// this macro stays undefined, the later #if tests read it as 0.
#define PTZ_FACE_SSE2 1
#include <emmintrin.h>
#endif

namespace ptz {
namespace {

// Plain loops: the definitions the SIMD loops are tested against.

void GreyRowPlain(const uint8_t* colour, int width, long /*readable*/, uint8_t* grey) {
    // The weights add up to 4, so white gives 1020 >> 2 = 255 and the cast loses nothing.
    for (int c = 0; c < width; ++c, colour += 3)
        grey[c] = static_cast<uint8_t>((colour[0] + 2 * colour[1] + colour[2]) >> 2);
}

// The result keeps four fraction bits for the step across: top 100, below 60 and fy 4 give -160 +
// 1600 = 1440, which is 90 * 16. Row `below` is read even when fy is 0, so it must be readable.
void ResampleDownPlain(const uint8_t* top, const uint8_t* below, int fy, int width, int16_t* out) {
    for (int c = 0; c < width; ++c) out[c] = static_cast<int16_t>((below[c] - top[c]) * fy + 16 * top[c]);
}

// Takes off both scalings at once, 16 from the rows and 16 from the columns, hence the shift by 8.
// An xMap entry of 40 means column 2 and fx 8; with neighbours 1440 and 1600 the output is (160 *
// 8 + 23040) >> 8 = 95.
void ResampleAcrossPlain(const int16_t* vertical, const uint16_t* xMap, int count, uint8_t* out) {
    for (int c = 0; c < count; ++c) {
        const int col = xMap[c] >> 4;
        const int fx = xMap[c] & 15;
        const int a = vertical[col], b = vertical[col + 1];
        out[c] = static_cast<uint8_t>(((b - a) * fx + 16 * a) >> 8);
    }
}

// floor(sum / 9) as (sum * 7282) >> 16: equal for every sum of nine bytes (0..2295), and it fits
// 16-bit lanes.
constexpr int kNinth = 7282;

// Needs the column sums from x - 1 through w - 1 filled in beforehand. The comparison is strict,
// so a flat patch gives code 0, and 511 cannot occur because nine pixels cannot all exceed their
// own mean.
void CensusFrom(const uint8_t* up, const uint8_t* mid, const uint8_t* down, const uint16_t* columns, int x,
                int w, uint16_t* out) {
    for (; x < w - 1; ++x) {
        // 9 * 7282 is 65538, just over 65536, so exact multiples do not round down: a sum of 18
        // gives 2, and 17 gives 1.
        const int mean = ((columns[x - 1] + columns[x] + columns[x + 1]) * kNinth) >> 16;
        // Bit 3 * (dx + 1) + (dy + 1): column dx = -1 (rows -1, 0, 1), then dx = 0, then dx = 1.
        const unsigned code =
            static_cast<unsigned>(mean < up[x - 1]) | static_cast<unsigned>(mean < mid[x - 1]) << 1 |
            static_cast<unsigned>(mean < down[x - 1]) << 2 | static_cast<unsigned>(mean < up[x]) << 3 |
            static_cast<unsigned>(mean < mid[x]) << 4 | static_cast<unsigned>(mean < down[x]) << 5 |
            static_cast<unsigned>(mean < up[x + 1]) << 6 | static_cast<unsigned>(mean < mid[x + 1]) << 7 |
            static_cast<unsigned>(mean < down[x + 1]) << 8;
        out[x] = static_cast<uint16_t>(code);
    }
}

void CensusRowPlain(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int w, uint16_t* columns,
                    uint16_t* out) {
    // The whole row is summed first because each code also reads the column to its right.
    for (int x = 0; x < w; ++x) columns[x] = static_cast<uint16_t>(up[x] + mid[x] + down[x]);
    CensusFrom(up, mid, down, columns, 1, w, out);
}

// A positive kStage1 fixes the inner loop's length at compile time; 0 takes it from d.stage1Count.
template <int kStage1>
int FirstStagesPlainN(const uint16_t* row, int xBegin, int xEnd, const DenseStages& d, int* cand,
                      int32_t* sums) {
    // Without branches: every window is written, and the count moves on only for the ones that pass.
    const int count = kStage1 > 0 ? kStage1 : d.stage1Count;
    int n = 0;
    for (int x = xBegin; x <= xEnd; ++x) {
        const uint16_t* w = row + x;
        const int32_t s0 = d.tables[0][w[d.offsets[0]]] + d.tables[1][w[d.offsets[1]]];
        int32_t s1 = 0;
        // Stage 1 starts at table 2, after the two stage-0 features. Costs are non-negative, so a
        // partial sum already above the threshold cannot come back under it with more features.
        for (int k = 2; k < 2 + count; ++k) s1 += d.tables[k][w[d.offsets[k]]];
        // A rejected window leaves n alone and the next one overwrites its slot. If only 6 passes
        // among windows 5, 6 and 7, cand ends as 6, 7 with a count of 1, so entries from the
        // returned count on are leftovers.
        cand[n] = x;
        sums[n] = s1;
        // The single & evaluates both tests without a jump; && could bring a branch back.
        n += static_cast<int>(s0 <= d.threshold0) & static_cast<int>(s1 <= d.threshold1);
    }
    return n;
}

int FirstStagesPlain(const uint16_t* row, int xBegin, int xEnd, const DenseStages& d, int* cand,
                     int32_t* sums) {
    // Two features is the count both tables below ask for in denseStage1, so that case gets the
    // fixed-length loop.
    return d.stage1Count == 2 ? FirstStagesPlainN<2>(row, xBegin, xEnd, d, cand, sums)
                              : FirstStagesPlainN<0>(row, xBegin, xEnd, d, cand, sums);
}

#if PTZ_FACE_SSE2

void ResampleDownSse2(const uint8_t* top, const uint8_t* below, int fy, int width, int16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(fy));
    // Below 16 pixels, width - 16 would be negative and the loads would start before the row.
    if (width < 16) {
        ResampleDownPlain(top, below, fy, width, out);
        return;
    }
    // Width 20 is done at offsets 0 and 4, width 32 at 0 and 16. Pixels can be computed twice, so
    // `out` must not share memory with the input rows.
    for (int x = 0;; x += 16) {
        const int c = std::min(x, width - 16);  // the last vector overlaps the one before
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + c));
        const __m128i tl = _mm_unpacklo_epi8(t, zero), th = _mm_unpackhi_epi8(t, zero);
        const __m128i bl = _mm_unpacklo_epi8(b, zero), bh = _mm_unpackhi_epi8(b, zero);
        // 16-bit lanes suffice: with fy up to 15 the product stays within 3825 either way, and the
        // sum within 0..4080.
        const __m128i lo =
            _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(bl, tl), weight), _mm_slli_epi16(tl, 4));
        const __m128i hi =
            _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(bh, th), weight), _mm_slli_epi16(th, 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c + 8), hi);
        if (x + 16 >= width) break;
    }
}

// Each output is one multiply-add of the neighbour pair (v[col], v[col + 1]) with the weights
// (16 - fx, fx), which is 16 * a + (b - a) * fx.
void ResampleAcrossSse2(const int16_t* vertical, const uint16_t* xMap, int count, uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i fraction = _mm_set1_epi32(15);
    const __m128i sixteen = _mm_set1_epi32(16);
    // The last outputs one by one: an overlapping last vector measured slower here.
    int c = 0;
    for (; c + 8 <= count; c += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xMap + c));
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i xs = h == 0 ? _mm_unpacklo_epi16(x, zero) : _mm_unpackhi_epi16(x, zero);
            const __m128i fx = _mm_and_si128(xs, fraction);
            // The low word holds 16 - fx and the high word fx, matching the pair below, where
            // v[col] comes first in memory and so lands in the low word.
            const __m128i weights = _mm_or_si128(_mm_sub_epi32(sixteen, fx), _mm_slli_epi32(fx, 16));
            int32_t pair[4];
            // Copies two adjacent 16-bit values at once; memcpy because the address may not be
            // 4-byte aligned.
            for (int k = 0; k < 4; ++k) std::memcpy(&pair[k], vertical + (xMap[c + 4 * h + k] >> 4), 4);
            const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
            half[h] = _mm_srai_epi32(_mm_madd_epi16(pairs, weights), 8);
        }
        // Values are already 0..255, so neither saturating pack changes them; the store then
        // writes just eight bytes.
        const __m128i words = _mm_packs_epi32(half[0], half[1]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(words, words));
    }
    // `vertical` is not advanced with the others, since xMap holds absolute columns.
    ResampleAcrossPlain(vertical, xMap + c, count - c, out + c);
}

void CensusRowSse2(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int w, uint16_t* columns,
                   uint16_t* out) {
    // The last vector of each loop overlaps the one before (the values written twice are the same).
    if (w < 16) {
        CensusRowPlain(up, mid, down, w, columns, out);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    for (int at = 0;; at += 16) {
        const int x = std::min(at, w - 16);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mid + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + x));
        const __m128i lo =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                          _mm_unpacklo_epi8(d, zero));
        const __m128i hi =
            _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                          _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + x + 8), hi);
        if (at + 16 >= w) break;
    }
    const __m128i factor = _mm_set1_epi16(kNinth);
    auto pixels = [zero](const uint8_t* p) {
        // Loads eight bytes, not sixteen, so the last vector stays inside the row.
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    auto bit = [](__m128i mean, __m128i pixel, int k) {
        // The signed comparison is correct because means and pixels are both 0..255.
        return _mm_and_si128(_mm_cmplt_epi16(mean, pixel), _mm_set1_epi16(static_cast<int16_t>(1 << k)));
    };
    for (int at = 1;; at += 8) {
        // A start of w - 9 writes codes up to w - 2 and reads up to w - 1. With w = 20 the starts
        // are 1, 9 and 11.
        const int x = std::min(at, w - 9);
        const __m128i sum =
            _mm_add_epi16(_mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x - 1)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x))),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x + 1)));
        const __m128i mean = _mm_mulhi_epu16(sum, factor);
        __m128i code = bit(mean, pixels(up + x - 1), 0);
        code = _mm_or_si128(code, bit(mean, pixels(mid + x - 1), 1));
        code = _mm_or_si128(code, bit(mean, pixels(down + x - 1), 2));
        code = _mm_or_si128(code, bit(mean, pixels(up + x), 3));
        code = _mm_or_si128(code, bit(mean, pixels(mid + x), 4));
        code = _mm_or_si128(code, bit(mean, pixels(down + x), 5));
        code = _mm_or_si128(code, bit(mean, pixels(up + x + 1), 6));
        code = _mm_or_si128(code, bit(mean, pixels(mid + x + 1), 7));
        code = _mm_or_si128(code, bit(mean, pixels(down + x + 1), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), code);
        if (at + 8 >= w - 1) break;
    }
}

#endif

constexpr PixelKernels kPlain{GreyRowPlain,   ResampleDownPlain, ResampleAcrossPlain,
                              CensusRowPlain, FirstStagesPlain,  2};
#if PTZ_FACE_SSE2
// SSE2 has no byte shuffle to take the 3-byte pixels apart; an SSE2 grey loop built from word
// extracts measured slower than the plain one, so the plain loop serves here.
constexpr PixelKernels kSse2{GreyRowPlain,  ResampleDownSse2, ResampleAcrossSse2,
                             CensusRowSse2, FirstStagesPlain, 2};
#endif

bool CpuHasAvx2() {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

bool CpuHasAvx512() {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vl") != 0;
#else
    return false;
#endif
}

}  // namespace

const char* PixelPathName(PixelPath path) {
    switch (path) {
        case PixelPath::kSse2:
            return "sse2";
        case PixelPath::kAvx2:
            return "avx2";
        case PixelPath::kAvx512:
            return "avx512";
        // An unknown value reads as "plain", in line with KernelsFor, which gives it the plain
        // loops.
        default:
            return "plain";
    }
}

bool PixelPathSupported(PixelPath path) {
    switch (path) {
        case PixelPath::kPlain:
            return true;
        case PixelPath::kSse2:
#if PTZ_FACE_SSE2
            return true;
#else
            return false;
#endif
        case PixelPath::kAvx2: {
            // Decided once, on first use. Avx2Kernels itself asks KernelsFor for the plain path
            // while this static is being initialised, so the plain case above must keep returning
            // without touching these statics.
            static const bool avx2 = Avx2Kernels() != nullptr && CpuHasAvx2();
            return avx2;
        }
        case PixelPath::kAvx512: {
            // AVX2 is required too, because this path borrows AVX2 loops.
            static const bool avx512 = Avx512Kernels() != nullptr && CpuHasAvx2() && CpuHasAvx512();
            return avx512;
        }
    }
    return false;
}

PixelPath BestPixelPath() {
    static const PixelPath best = PixelPathSupported(PixelPath::kAvx512) ? PixelPath::kAvx512
                                  : PixelPathSupported(PixelPath::kAvx2) ? PixelPath::kAvx2
                                  : PixelPathSupported(PixelPath::kSse2) ? PixelPath::kSse2
                                                                         : PixelPath::kPlain;
    return best;
}

const PixelKernels& KernelsFor(PixelPath path) {
    // This check is what makes the dereferences below valid: a supported AVX path has a non-null
    // table.
    if (!PixelPathSupported(path)) return kPlain;
    switch (path) {
        case PixelPath::kAvx2:
            return *Avx2Kernels();
        case PixelPath::kAvx512:
            return *Avx512Kernels();
#if PTZ_FACE_SSE2
        case PixelPath::kSse2:
            return kSse2;
#endif
        default:
            return kPlain;
    }
}

}  // namespace ptz
