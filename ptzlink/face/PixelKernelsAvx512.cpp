// The AVX-512 loops: the AVX2 pixel loops, and first stages that look costs up in registers. Only
// the functions here are built for AVX-512 (function attributes); they run only after the
// processor was found to support AVX-512 F, BW and VL (and VBMI for the grey conversion, VBMI2
// for the packed first stages).
#include <algorithm>

#include "ptzlink/face/PixelKernels.h"

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && \
    (!defined(_WIN32) || defined(PTZ_FACE_WIN64_VECTORS))
#define PTZ_FACE_AVX512 1
#include <immintrin.h>
#endif

namespace ptz {

#if PTZ_FACE_AVX512
namespace {

#define PTZ_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))
#define PTZ_AVX512_VBMI2 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi2")))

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
    // The bits come out as sign bits of shifted codes (shift and vpmovw2m), which keeps them off
    // the port that the permutes are waiting for.
    const __mmask32 b6 = _mm512_movepi16_mask(_mm512_slli_epi16(codes, 9));
    const __mmask32 b7 = _mm512_movepi16_mask(_mm512_slli_epi16(codes, 8));
    const __mmask32 b8 = _mm512_movepi16_mask(_mm512_slli_epi16(codes, 7));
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

// Words 16 * half .. 16 * half + 15 of `words`, zero-extended to 32 bits (index 32 picks a zero).
PTZ_AVX512 inline __m512i WidenHalf(__m512i words, int half) {
    alignas(64) int16_t index[32];
    for (int i = 0; i < 16; ++i) {
        index[2 * i] = static_cast<int16_t>(16 * half + i);
        index[2 * i + 1] = 32;
    }
    return _mm512_permutex2var_epi16(words, _mm512_load_si512(index), _mm512_setzero_si512());
}

// Appends the kept windows among 32 lanes to cand / sums: x = base + xs[lane] and the sum of the
// lane (xs and sums as 16-bit words); returns how many. Sixteen entries past them may be written.
PTZ_AVX512 inline int Keep32(__mmask32 keep, int base, __m512i xs, __m512i sums16, int* cand, int32_t* sums) {
    int n = 0;
    for (int half = 0; half < 2; ++half) {
        const auto lanes = static_cast<__mmask16>(keep >> (16 * half));
        const __m512i x = _mm512_add_epi32(_mm512_set1_epi32(base), WidenHalf(xs, half));
        _mm512_storeu_si512(cand + n, _mm512_maskz_compress_epi32(lanes, x));
        _mm512_storeu_si512(sums + n, _mm512_maskz_compress_epi32(lanes, WidenHalf(sums16, half)));
        n += __builtin_popcount(lanes);
    }
    return n;
}

PTZ_AVX512 inline __m512i Iota16() {
    alignas(64) int16_t words[32];
    for (int i = 0; i < 32; ++i) words[i] = static_cast<int16_t>(i);
    return _mm512_load_si512(words);
}

// 16-bit sums decide exactly only for thresholds below their saturation value.
bool DenseFits(const DenseStages& d) {
    return d.threshold0 >= 0 && d.threshold0 < 65535 && d.threshold1 >= 0 && d.threshold1 < 65535 &&
           d.stage1Count >= 1 && d.stage1Count <= kMaxDenseStage1;
}

// Stage 0 for the `count` windows of a block (`block` is the row at its first window):
// alive[v] gets the windows of vector v within threshold0. Returns the number of vectors.
PTZ_AVX512 inline int StageZero(const uint16_t* block, int count, const DenseStages& d, __mmask32* alive) {
    alignas(64) uint16_t s0[kBlock];
    const int vectors = (count + 31) / 32;
    TableRegs t;
    LoadTable(d.tables[0], t);
    for (int v = 0; v < vectors; ++v)
        _mm512_store_si512(s0 + v * 32, Costs(t, block + d.offsets[0], count, v));
    LoadTable(d.tables[1], t);
    const __m512i threshold0 = _mm512_set1_epi16(static_cast<int16_t>(d.threshold0));
    for (int v = 0; v < vectors; ++v) {
        const __m512i sum =
            _mm512_adds_epu16(_mm512_load_si512(s0 + v * 32), Costs(t, block + d.offsets[1], count, v));
        alive[v] = Lanes(count, v) & _mm512_cmple_epu16_mask(sum, threshold0);
    }
    return vectors;
}

// Blocks of windows feature by feature, so that one table stays in registers across the block.
// Sums are 16-bit and saturate at 65535, above both thresholds. alive[v] holds the windows of
// vector v still in; a vector with none left is not looked at again.
PTZ_AVX512 int FirstStagesAvx512(const uint16_t* row, int xBegin, int xEnd, const DenseStages& d, int* cand,
                                 int32_t* sums) {
    if (!DenseFits(d)) return KernelsFor(PixelPath::kPlain).firstStages(row, xBegin, xEnd, d, cand, sums);
    alignas(64) uint16_t s1[kBlock];
    const __m512i threshold1 = _mm512_set1_epi16(static_cast<int16_t>(d.threshold1));
    const __m512i iota = Iota16();
    int n = 0;
    for (int begin = xBegin; begin <= xEnd; begin += kBlock) {
        const int count = std::min(kBlock, xEnd - begin + 1);
        __mmask32 alive[kBlock / 32];
        const int vectors = StageZero(row + begin, count, d, alive);
        TableRegs t;
        for (int k = 2; k < 2 + d.stage1Count; ++k) {
            LoadTable(d.tables[k], t);
            const uint16_t* codes = row + begin + d.offsets[k];
            for (int v = 0; v < vectors; ++v) {
                if (alive[v] == 0) continue;
                __m512i sum = Costs(t, codes, count, v);
                if (k > 2) sum = _mm512_adds_epu16(_mm512_load_si512(s1 + v * 32), sum);
                _mm512_store_si512(s1 + v * 32, sum);
                alive[v] &= _mm512_cmple_epu16_mask(sum, threshold1);
            }
        }
        for (int v = 0; v < vectors; ++v) {
            if (alive[v] != 0)
                n += Keep32(alive[v], begin + v * 32, iota, _mm512_load_si512(s1 + v * 32), cand + n,
                            sums + n);
        }
    }
    return n;
}

// As FirstStagesAvx512, but the stage-0 survivors of a block (about two in five) are packed
// together first, and stage 1 runs over full vectors of them: per feature, the codes of the
// survivors are packed (vpcompressw) and looked up 32 at a time.
PTZ_AVX512_VBMI2 int FirstStagesPacked(const uint16_t* row, int xBegin, int xEnd, const DenseStages& d,
                                       int* cand, int32_t* sums) {
    if (!DenseFits(d)) return KernelsFor(PixelPath::kPlain).firstStages(row, xBegin, xEnd, d, cand, sums);
    // Packed x (inside the block), codes and sums; a packed store writes a full vector.
    alignas(64) uint16_t px[kBlock + 32];
    alignas(64) uint16_t pc[kBlock + 32];
    alignas(64) uint16_t ps[kBlock + 32];
    const __m512i threshold1 = _mm512_set1_epi16(static_cast<int16_t>(d.threshold1));
    const __m512i iota = Iota16();
    int n = 0;
    for (int begin = xBegin; begin <= xEnd; begin += kBlock) {
        const int count = std::min(kBlock, xEnd - begin + 1);
        __mmask32 alive[kBlock / 32];
        const int vectors = StageZero(row + begin, count, d, alive);
        int at[kBlock / 32];  // where vector v's survivors start among the packed ones
        int m = 0;
        for (int v = 0; v < vectors; ++v) {
            at[v] = m;
            const __m512i xs = _mm512_add_epi16(iota, _mm512_set1_epi16(static_cast<int16_t>(v * 32)));
            _mm512_storeu_si512(px + m, _mm512_maskz_compress_epi16(alive[v], xs));
            m += __builtin_popcount(alive[v]);
        }
        if (m == 0) continue;
        const int packed = (m + 31) / 32;
        __mmask32 live[kBlock / 32];
        for (int u = 0; u < packed; ++u) live[u] = Lanes(m, u);
        TableRegs t;
        for (int k = 2; k < 2 + d.stage1Count; ++k) {
            LoadTable(d.tables[k], t);
            const uint16_t* codes = row + begin + d.offsets[k];
            for (int v = 0; v < vectors; ++v) {
                if (alive[v] == 0) continue;
                const __m512i c = _mm512_maskz_loadu_epi16(Lanes(count, v), codes + v * 32);
                _mm512_storeu_si512(pc + at[v], _mm512_maskz_compress_epi16(alive[v], c));
            }
            for (int u = 0; u < packed; ++u) {
                if (live[u] == 0) continue;
                __m512i sum = Lookup32(t, _mm512_maskz_loadu_epi16(live[u], pc + u * 32));
                if (k > 2) sum = _mm512_adds_epu16(_mm512_load_si512(ps + u * 32), sum);
                _mm512_store_si512(ps + u * 32, sum);
                live[u] &= _mm512_cmple_epu16_mask(sum, threshold1);
            }
        }
        for (int u = 0; u < packed; ++u) {
            if (live[u] != 0) {
                n += Keep32(live[u], begin, _mm512_load_si512(px + u * 32), _mm512_load_si512(ps + u * 32),
                            cand + n, sums + n);
            }
        }
    }
    return n;
}

#define PTZ_AVX512_VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

// Grey values of 32 pixels (96 bytes): two byte permutes over two registers pair the bytes as
// (b, r) and (g, g), and multiply-adds give b + r and 2g.
PTZ_AVX512_VBMI inline void Grey32(const uint8_t* colour, uint8_t* grey) {
    alignas(64) static constexpr struct Order {
        uint8_t br[64], gg[64];
        constexpr Order() : br(), gg() {
            for (int i = 0; i < 32; ++i) {
                br[2 * i] = static_cast<uint8_t>(3 * i);
                br[2 * i + 1] = static_cast<uint8_t>(3 * i + 2);
                gg[2 * i] = gg[2 * i + 1] = static_cast<uint8_t>(3 * i + 1);
            }
        }
    } kOrder;
    const __m512i low = _mm512_loadu_si512(colour);
    const __m512i high = _mm512_maskz_loadu_epi8(0xFFFFFFFFull, colour + 64);  // bytes 64..95 only
    const __m512i ones = _mm512_set1_epi8(1);
    const __m512i br = _mm512_permutex2var_epi8(low, _mm512_load_si512(kOrder.br), high);
    const __m512i gg = _mm512_permutex2var_epi8(low, _mm512_load_si512(kOrder.gg), high);
    const __m512i sum = _mm512_add_epi16(_mm512_maddubs_epi16(br, ones), _mm512_maddubs_epi16(gg, ones));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(grey),
                        _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, _mm512_srli_epi16(sum, 2)));
}

// Reads exactly the row's 3 * width bytes; the last vector overlaps the one before.
PTZ_AVX512_VBMI void GreyRowAvx512(const uint8_t* colour, int width, long readable, uint8_t* grey) {
    if (width < 32) {
        Avx2Kernels()->greyRow(colour, width, readable, grey);
        return;
    }
    for (int x = 0;; x += 32) {
        const int c = std::min(x, width - 32);
        Grey32(colour + 3 * c, grey + c);
        if (x + 32 >= width) break;
    }
}

// Horizontal resampling, kOut (32 or 16) outputs at a time where their left neighbours and the
// right one of the last lie within 64 values (scale steps below about 1.9 for 32 outputs, 3.9 for
// 16): two-register word permutes pick both neighbours, and a * (16 - fx) + b * fx (at most
// 16 * 4080) fits 16-bit lanes unsigned. Returns false, writing nothing, when they do not.
template <int kOut>
PTZ_AVX512 inline bool AcrossAt(const int16_t* vertical, const uint16_t* xMap, int c, uint8_t* out) {
    const int base = xMap[c] >> 4;
    const int span = (xMap[c + kOut - 1] >> 4) + 2 - base;  // values read: base .. last + 1
    if (span > 64) return false;
    // Only the values the outputs need are loaded (masked loads touch nothing else).
    const __mmask32 low = span >= 32 ? ~__mmask32{0} : (__mmask32{1} << span) - 1;
    const __mmask32 high = span <= 32 ? 0 : span >= 64 ? ~__mmask32{0} : (__mmask32{1} << (span - 32)) - 1;
    const __m512i v0 = _mm512_maskz_loadu_epi16(low, vertical + base);
    const __m512i v1 = _mm512_maskz_loadu_epi16(high, vertical + base + 32);
    const __mmask32 lanes = kOut == 32 ? ~__mmask32{0} : 0xFFFFu;
    const __m512i x = _mm512_maskz_loadu_epi16(lanes, xMap + c);
    const __m512i index =
        _mm512_sub_epi16(_mm512_srli_epi16(x, 4), _mm512_set1_epi16(static_cast<int16_t>(base)));
    const __m512i a = _mm512_permutex2var_epi16(v0, index, v1);
    const __m512i b = _mm512_permutex2var_epi16(v0, _mm512_add_epi16(index, _mm512_set1_epi16(1)), v1);
    const __m512i fx = _mm512_and_si512(x, _mm512_set1_epi16(15));
    const __m512i sum = _mm512_add_epi16(_mm512_mullo_epi16(a, _mm512_sub_epi16(_mm512_set1_epi16(16), fx)),
                                         _mm512_mullo_epi16(b, fx));
    const __m256i bytes = _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, _mm512_srli_epi16(sum, 8));
    if (kOut == 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), bytes);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm256_castsi256_si128(bytes));
    }
    return true;
}

// A row at one level has one scale step, so the first vector decides between 32 and 16 outputs
// at a time; where neither fits (or rounding makes a later vector too wide) the AVX2 loop goes on.
template <int kOut>
PTZ_AVX512 inline bool AcrossRow(const int16_t* vertical, const uint16_t* xMap, int count, uint8_t* out) {
    if (count < kOut) return false;
    for (int x = 0;; x += kOut) {
        const int c = std::min(x, count - kOut);  // the last vector overlaps the one before
        if (!AcrossAt<kOut>(vertical, xMap, c, out)) {
            if (x == 0) return false;
            Avx2Kernels()->resampleAcross(vertical, xMap + c, count - c, out + c);
            return true;
        }
        if (x + kOut >= count) return true;
    }
}

PTZ_AVX512 void ResampleAcrossAvx512(const int16_t* vertical, const uint16_t* xMap, int count, uint8_t* out) {
    if (AcrossRow<32>(vertical, xMap, count, out) || AcrossRow<16>(vertical, xMap, count, out)) return;
    Avx2Kernels()->resampleAcross(vertical, xMap, count, out);
}

// Census codes 32 at a time: the means are narrowed to bytes, each of the nine comparisons of 32
// pixel bytes gives a mask, and its bit is added to the lanes it marks (one sum per column).
PTZ_AVX512 inline __m512i Pixels32(const uint8_t* p) {
    return _mm512_maskz_cvtepu8_epi16(~__mmask32{0}, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

PTZ_AVX512 inline __mmask32 Above(const uint8_t* p, __m256i mean) {
    return _mm256_cmpgt_epu8_mask(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), mean);
}

PTZ_AVX512 inline void ColumnSums32(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int x,
                                    uint16_t* columns) {
    _mm512_storeu_si512(columns + x, _mm512_add_epi16(_mm512_add_epi16(Pixels32(up + x), Pixels32(mid + x)),
                                                      Pixels32(down + x)));
}

PTZ_AVX512 inline void Codes32(const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                               const uint16_t* columns, int x, uint16_t* out) {
    const __m512i sum = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_loadu_si512(columns + x - 1), _mm512_loadu_si512(columns + x)),
        _mm512_loadu_si512(columns + x + 1));
    // floor(sum / 9) == (sum * 7282) >> 16 for sums of nine bytes.
    const __m256i mean =
        _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, _mm512_mulhi_epu16(sum, _mm512_set1_epi16(7282)));
    // Bit 3 * (dx + 1) + dy: column dx = -1 (rows up, mid, down), then dx = 0, then dx = 1.
    __m512i part[3];
    for (int dx = -1; dx <= 1; ++dx) {
        const int bit = 1 << (3 * (dx + 1));
        __m512i p =
            _mm512_maskz_mov_epi16(Above(up + x + dx, mean), _mm512_set1_epi16(static_cast<int16_t>(bit)));
        p = _mm512_mask_add_epi16(p, Above(mid + x + dx, mean), p,
                                  _mm512_set1_epi16(static_cast<int16_t>(2 * bit)));
        part[dx + 1] = _mm512_mask_add_epi16(p, Above(down + x + dx, mean), p,
                                             _mm512_set1_epi16(static_cast<int16_t>(4 * bit)));
    }
    _mm512_storeu_si512(out + x, _mm512_or_si512(_mm512_or_si512(part[0], part[1]), part[2]));
}

// A row's last vector overlaps the one before it rather than leaving a scalar tail: the values
// it writes twice are the same.
PTZ_AVX512 void CensusRowAvx512(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int w,
                                uint16_t* columns, uint16_t* out) {
    if (w < 34) {
        Avx2Kernels()->censusRow(up, mid, down, w, columns, out);
        return;
    }
    for (int x = 0;; x += 32) {
        ColumnSums32(up, mid, down, std::min(x, w - 32), columns);
        if (x + 32 >= w) break;
    }
    for (int x = 1;; x += 32) {
        Codes32(up, mid, down, columns, std::min(x, w - 33), out);
        if (x + 32 >= w - 1) break;
    }
}

PTZ_AVX512 void ResampleDownAvx512(const uint8_t* top, const uint8_t* below, int fy, int width,
                                   int16_t* out) {
    if (width < 32) {
        Avx2Kernels()->resampleDown(top, below, fy, width, out);
        return;
    }
    const __m512i weight = _mm512_set1_epi16(static_cast<int16_t>(fy));
    for (int x = 0;; x += 32) {
        const int c = std::min(x, width - 32);  // the last vector overlaps the one before
        const __m512i t = Pixels32(top + c);
        const __m512i b = Pixels32(below + c);
        _mm512_storeu_si512(out + c, _mm512_add_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(b, t), weight),
                                                      _mm512_slli_epi16(t, 4)));
        if (x + 32 >= width) break;
    }
}

bool CpuHasVbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi") != 0;
}

bool CpuHasVbmi2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi2") != 0;
}

PixelKernels MakeAvx512(bool packed) {
    PixelKernels k = *Avx2Kernels();
    if (CpuHasVbmi()) k.greyRow = GreyRowAvx512;
    k.resampleDown = ResampleDownAvx512;
    k.resampleAcross = ResampleAcrossAvx512;
    k.censusRow = CensusRowAvx512;
    k.firstStages = packed ? FirstStagesPacked : FirstStagesAvx512;
    // Measured best among 2 to 20 (the whole of stage 1) with the committed model.
    k.denseStage1 = 12;
    return k;
}

}  // namespace

const PixelKernels* Avx512Kernels(bool packed) {
    static const bool vbmi2 = CpuHasVbmi2();
    static const PixelKernels kPacked = MakeAvx512(true);
    static const PixelKernels kUnpacked = MakeAvx512(false);
    return packed && vbmi2 ? &kPacked : &kUnpacked;
}
#else
const PixelKernels* Avx512Kernels(bool /*packed*/) {
    return nullptr;
}
#endif

}  // namespace ptz
