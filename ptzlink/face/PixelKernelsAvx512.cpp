// The AVX-512 loops: the AVX2 pixel loops, and first stages that look costs up in registers. Only
// the functions here are built for AVX-512 (function attributes); they run only after the
// processor was found to support AVX-512 F and BW.
#include <algorithm>

#include "ptzlink/face/PixelKernels.h"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(_WIN32)
#define PTZ_FACE_AVX512 1
#include <immintrin.h>
#endif

namespace ptz {

#if PTZ_FACE_AVX512
namespace {

#define PTZ_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

// A 512-entry cost table held in sixteen registers of 32 costs each.
struct TableRegs {
    __m512i part[16];
};

PTZ_AVX512 inline void LoadTable(const int16_t* table, TableRegs& t) {
    for (int k = 0; k < 16; ++k) t.part[k] = _mm512_loadu_si512(table + 32 * k);
}

// Costs of 32 census codes: each two-register permute picks by the low six bits of the code among
// 64 costs, and bits 6, 7 and 8 choose among the eight results.
PTZ_AVX512 inline __m512i Lookup32(const TableRegs& t, __m512i codes) {
    const __mmask32 b6 = _mm512_test_epi16_mask(codes, _mm512_set1_epi16(64));
    const __mmask32 b7 = _mm512_test_epi16_mask(codes, _mm512_set1_epi16(128));
    const __mmask32 b8 = _mm512_test_epi16_mask(codes, _mm512_set1_epi16(256));
    __m512i r[8];
    for (int k = 0; k < 8; ++k) r[k] = _mm512_permutex2var_epi16(t.part[2 * k], codes, t.part[2 * k + 1]);
    for (int k = 0; k < 4; ++k) r[k] = _mm512_mask_blend_epi16(b6, r[2 * k], r[2 * k + 1]);
    r[0] = _mm512_mask_blend_epi16(b7, r[0], r[1]);
    r[1] = _mm512_mask_blend_epi16(b7, r[2], r[3]);
    return _mm512_mask_blend_epi16(b8, r[0], r[1]);
}

// Windows are taken in blocks of this many; the sums of a block stay on the stack.
constexpr int kBlock = 512;

// Lanes of the windows of vector v of a block of `count` windows.
inline __mmask32 Lanes(int count, int v) {
    const int left = count - v * 32;
    return left >= 32 ? ~__mmask32{0} : (__mmask32{1} << left) - 1;
}

// The costs of feature k for the windows begin.. of vector v (lanes past the block load nothing:
// masked loads do not touch memory there).
PTZ_AVX512 inline __m512i Costs(const TableRegs& t, const uint16_t* codes, int count, int v) {
    return Lookup32(t, _mm512_maskz_loadu_epi16(Lanes(count, v), codes + v * 32));
}

// Stores the x and the 32-bit sums of the kept windows among sixteen lanes at cand / sums; returns
// how many. Sixteen entries are written whatever the count.
PTZ_AVX512 inline int Keep16(__mmask16 keep, int x, __m512i sums32, int* cand, int32_t* sums) {
    const __m512i xs = _mm512_add_epi32(
        _mm512_set1_epi32(x), _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    _mm512_storeu_si512(cand, _mm512_maskz_compress_epi32(keep, xs));
    _mm512_storeu_si512(sums, _mm512_maskz_compress_epi32(keep, sums32));
    return __builtin_popcount(keep);
}

// Words 16 * half .. 16 * half + 15 of `words`, zero-extended to 32 bits (index 32 picks a zero).
PTZ_AVX512 inline __m512i WidenHalf(__m512i words, int half) {
    alignas(64) int16_t index[32];
    for (int i = 0; i < 16; ++i) {
        index[2 * i] = static_cast<int16_t>(16 * half + i);
        index[2 * i + 1] = 32;
    }
    return _mm512_permutex2var_epi16(words, _mm512_load_si512(index), _mm512_setzero_si512());
}

PTZ_AVX512 int FirstStagesAvx512(const uint16_t* row, int xBegin, int xEnd, const DenseStages& d, int* cand,
                                 int32_t* sums) {
    // 16-bit sums decide exactly only for thresholds below the saturation value.
    if (d.threshold0 < 0 || d.threshold0 >= 65535 || d.threshold1 < 0 || d.threshold1 >= 65535 ||
        d.stage1Count < 1 || d.stage1Count > kMaxDenseStage1) {
        return KernelsFor(PixelPath::kPlain).firstStages(row, xBegin, xEnd, d, cand, sums);
    }
    alignas(64) uint16_t s0[kBlock];
    alignas(64) uint16_t s1[kBlock];
    const __m512i threshold0 = _mm512_set1_epi16(static_cast<int16_t>(d.threshold0));
    const __m512i threshold1 = _mm512_set1_epi16(static_cast<int16_t>(d.threshold1));
    int n = 0;
    for (int begin = xBegin; begin <= xEnd; begin += kBlock) {
        const int count = std::min(kBlock, xEnd - begin + 1);
        const int vectors = (count + 31) / 32;
        // Feature by feature, so that one table stays in registers across the block. Sums are
        // 16-bit and saturate at 65535, above both thresholds. alive[v] holds the windows of
        // vector v still in; a vector with none left is not looked at again.
        __mmask32 alive[kBlock / 32];
        TableRegs t;
        LoadTable(d.tables[0], t);
        const uint16_t* codes = row + begin + d.offsets[0];
        for (int v = 0; v < vectors; ++v) _mm512_store_si512(s0 + v * 32, Costs(t, codes, count, v));
        LoadTable(d.tables[1], t);
        codes = row + begin + d.offsets[1];
        for (int v = 0; v < vectors; ++v) {
            const __m512i sum = _mm512_adds_epu16(_mm512_load_si512(s0 + v * 32), Costs(t, codes, count, v));
            alive[v] = Lanes(count, v) & _mm512_cmple_epu16_mask(sum, threshold0);
        }
        for (int k = 2; k < 2 + d.stage1Count; ++k) {
            LoadTable(d.tables[k], t);
            codes = row + begin + d.offsets[k];
            for (int v = 0; v < vectors; ++v) {
                if (alive[v] == 0) continue;
                __m512i sum = Costs(t, codes, count, v);
                if (k > 2) sum = _mm512_adds_epu16(_mm512_load_si512(s1 + v * 32), sum);
                _mm512_store_si512(s1 + v * 32, sum);
                alive[v] &= _mm512_cmple_epu16_mask(sum, threshold1);
            }
        }
        for (int v = 0; v < vectors; ++v) {
            const __mmask32 keep = alive[v];
            if (keep == 0) continue;
            const __m512i b = _mm512_load_si512(s1 + v * 32);
            const int x = begin + v * 32;
            n += Keep16(static_cast<__mmask16>(keep), x, WidenHalf(b, 0), cand + n, sums + n);
            n += Keep16(static_cast<__mmask16>(keep >> 16), x + 16, WidenHalf(b, 1), cand + n, sums + n);
        }
    }
    return n;
}

}  // namespace

const PixelKernels* Avx512Kernels() {
    static const PixelKernels kAvx512 = [] {
        PixelKernels k = *Avx2Kernels();
        k.firstStages = FirstStagesAvx512;
        k.denseStage1 = 12;
        return k;
    }();
    return &kAvx512;
}
#else
const PixelKernels* Avx512Kernels() {
    return nullptr;
}
#endif

}  // namespace ptz
