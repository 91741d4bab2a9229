// The AVX2 loops. Only these functions are built for AVX2 (function attributes), so the rest of the
// library stays baseline x86-64; they run only after the processor was found to support AVX2.
#include <algorithm>
#include <cstring>

#include "ptzlink/face/PixelKernels.h"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && \
    (!defined(_WIN32) || defined(PTZ_FACE_WIN64_VECTORS))
#define PTZ_FACE_AVX2 1
#include <immintrin.h>
#endif

namespace ptz {

#if PTZ_FACE_AVX2
namespace {

#define PTZ_AVX2 __attribute__((target("avx2")))

constexpr int kNinth = 7282;  // floor(sum / 9) == (sum * 7282) >> 16 for sums of nine bytes

PTZ_AVX2 inline __m256i LoadTwo(const uint8_t* low, const uint8_t* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Grey values of four pixels per 128-bit half (12 bytes each) in the low four words of the half:
// the bytes are shuffled into (b, r) and (g, g) pairs, and one multiply-add gives b + r and 2g.
PTZ_AVX2 inline __m256i FourGrey(__m256i bytes) {
    const __m256i order = _mm256_setr_epi8(0, 2, 3, 5, 6, 8, 9, 11, 1, 1, 4, 4, 7, 7, 10, 10,  //
                                           0, 2, 3, 5, 6, 8, 9, 11, 1, 1, 4, 4, 7, 7, 10, 10);
    const __m256i sums = _mm256_maddubs_epi16(_mm256_shuffle_epi8(bytes, order), _mm256_set1_epi8(1));
    return _mm256_srli_epi16(_mm256_add_epi16(sums, _mm256_srli_si256(sums, 8)), 2);
}

PTZ_AVX2 void GreyRowAvx2(const uint8_t* colour, int width, long readable, uint8_t* grey) {
    int c = 0;
    // 32 pixels (96 bytes) per round; the last 16-byte load reaches 4 bytes further.
    for (; c + 32 <= width && static_cast<long>(c) * 3 + 100 <= readable; c += 32) {
        const uint8_t* p = colour + c * 3;
        // Halves: pixels 0-3 | 8-11 and 4-7 | 12-15, so that joining the low words keeps the order.
        const __m256i a =
            _mm256_unpacklo_epi64(FourGrey(LoadTwo(p, p + 24)), FourGrey(LoadTwo(p + 12, p + 36)));
        const __m256i b =
            _mm256_unpacklo_epi64(FourGrey(LoadTwo(p + 48, p + 72)), FourGrey(LoadTwo(p + 60, p + 84)));
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(grey + c), packed);
    }
    for (; c < width; ++c) {
        const uint8_t* s = colour + c * 3;
        grey[c] = static_cast<uint8_t>((s[0] + 2 * s[1] + s[2]) >> 2);
    }
}

PTZ_AVX2 void ResampleDownAvx2(const uint8_t* top, const uint8_t* below, int fy, int width, int16_t* out) {
    if (width < 16) {
        KernelsFor(PixelPath::kPlain).resampleDown(top, below, fy, width, out);
        return;
    }
    const __m256i weight = _mm256_set1_epi16(static_cast<int16_t>(fy));
    for (int x = 0;; x += 16) {
        const int c = std::min(x, width - 16);  // the last vector overlaps the one before
        const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + c)));
        const __m256i v =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(b, t), weight), _mm256_slli_epi16(t, 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), v);
        if (x + 16 >= width) break;
    }
}

// Eight outputs: the neighbour pairs (v[col], v[col + 1]) read as 32-bit values one by one (a
// gather instruction measured slower than these scalar loads on an Ice Lake server), then one
// multiply-add with the weights (16 - fx, fx).
PTZ_AVX2 inline __m256i EightAcross(const int16_t* vertical, const uint16_t* xMap) {
    const __m256i x = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xMap)));
    const __m256i fx = _mm256_and_si256(x, _mm256_set1_epi32(15));
    const __m256i weights =
        _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(16), fx), _mm256_slli_epi32(fx, 16));
    int32_t pair[8];
    for (int k = 0; k < 8; ++k) std::memcpy(&pair[k], vertical + (xMap[k] >> 4), 4);
    const __m256i pairs =
        _mm256_setr_epi32(pair[0], pair[1], pair[2], pair[3], pair[4], pair[5], pair[6], pair[7]);
    return _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), 8);
}

PTZ_AVX2 void ResampleAcrossAvx2(const int16_t* vertical, const uint16_t* xMap, int count, uint8_t* out) {
    int c = 0;
    for (; c + 16 <= count; c += 16) {
        const __m256i words =
            _mm256_packs_epi32(EightAcross(vertical, xMap + c), EightAcross(vertical, xMap + c + 8));
        // Words in the order 0-3 8-11 | 4-7 12-15; bytes of both halves, then the quarters put right.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0xD8);
        const __m256i ordered = _mm256_shuffle_epi8(
            bytes, _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15, 0, 1, 2, 3, 8, 9,
                                    10, 11, 4, 5, 6, 7, 12, 13, 14, 15));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm256_castsi256_si128(ordered));
    }
    for (; c < count; ++c) {
        const int col = xMap[c] >> 4;
        const int fx = xMap[c] & 15;
        const int a = vertical[col], b = vertical[col + 1];
        out[c] = static_cast<uint8_t>(((b - a) * fx + 16 * a) >> 8);
    }
}

PTZ_AVX2 inline __m256i Pixels16(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

PTZ_AVX2 inline __m256i CensusBit(__m256i mean, const uint8_t* p, int k) {
    return _mm256_and_si256(_mm256_cmpgt_epi16(Pixels16(p), mean),
                            _mm256_set1_epi16(static_cast<int16_t>(1 << k)));
}

PTZ_AVX2 inline void ColumnSums16(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x,
                                  uint16_t* columns) {
    const __m256i sum =
        _mm256_add_epi16(_mm256_add_epi16(Pixels16(up + x), Pixels16(mid + x)), Pixels16(down + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columns + x), sum);
}

PTZ_AVX2 inline void Codes16(const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                             const uint16_t* columns, int x, uint16_t* out) {
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x - 1)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x))),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x + 1)));
    const __m256i mean = _mm256_mulhi_epu16(sum, _mm256_set1_epi16(kNinth));
    __m256i code = CensusBit(mean, up + x - 1, 0);
    code = _mm256_or_si256(code, CensusBit(mean, mid + x - 1, 1));
    code = _mm256_or_si256(code, CensusBit(mean, down + x - 1, 2));
    code = _mm256_or_si256(code, CensusBit(mean, up + x, 3));
    code = _mm256_or_si256(code, CensusBit(mean, mid + x, 4));
    code = _mm256_or_si256(code, CensusBit(mean, down + x, 5));
    code = _mm256_or_si256(code, CensusBit(mean, up + x + 1, 6));
    code = _mm256_or_si256(code, CensusBit(mean, mid + x + 1, 7));
    code = _mm256_or_si256(code, CensusBit(mean, down + x + 1, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), code);
}

// A row's last vector overlaps the one before it rather than leaving a scalar tail (the values
// written twice are the same); rows narrower than a vector go to the plain loop.
PTZ_AVX2 void CensusRowAvx2(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int w,
                            uint16_t* columns, uint16_t* out) {
    if (w < 18) {
        KernelsFor(PixelPath::kPlain).censusRow(up, mid, down, w, columns, out);
        return;
    }
    for (int x = 0;; x += 16) {
        ColumnSums16(up, mid, down, std::min(x, w - 16), columns);
        if (x + 16 >= w) break;
    }
    for (int x = 1;; x += 16) {
        Codes16(up, mid, down, columns, std::min(x, w - 17), out);
        if (x + 16 >= w - 1) break;
    }
}

}  // namespace

const PixelKernels* Avx2Kernels() {
    // The first stages keep the plain loop: eight costs gathered at once, or read one by one and
    // compared eight at a time, both measured slower than the plain branch-free loop.
    static const PixelKernels kAvx2{GreyRowAvx2,
                                    ResampleDownAvx2,
                                    ResampleAcrossAvx2,
                                    CensusRowAvx2,
                                    KernelsFor(PixelPath::kPlain).firstStages,
                                    2};
    return &kAvx2;
}
#else
const PixelKernels* Avx2Kernels() {
    return nullptr;
}
#endif

}  // namespace ptz
