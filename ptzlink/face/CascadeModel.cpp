/*
 * Builds the fixed geometry of the face cascade and converts a model to and from its checksummed
 * byte image. MakeCascadeLayout fills in the geometry, and ParseCascade uses the same layout both
 * as the reference a file must match and as the object that receives the costs. SerializeCascade
 * writes the fields in the order ParseCascade reads them, so the two must change together. Loading
 * and saving add file access around this pair.
 */
#include "ptzlink/face/CascadeModel.h"

#include <cstdio>
#include <cstring>

namespace ptz {
namespace {

constexpr char kMagic[8] = {'P', 'T', 'Z', 'C', 'A', 'S', 'C', '1'};
// The counts add up to 380 and must equal the lengths of the position lists below.
constexpr std::array<int, CascadeModel::kStageCount> kCounts = {2, 20, 40, 318};
constexpr std::array<int, CascadeModel::kStageCount> kThresholds = {300, 7000, 15000, 24000};

struct Pos {
    uint8_t x, y;
};

// List order is feature order: the index picks both the cost table and the slot in the file, so
// swapping entries makes ParseCascade refuse existing table files.
constexpr Pos kStage0[] = {{12, 3}, {17, 6}};
constexpr Pos kStage1[] = {{4, 1},  {8, 1},   {14, 1}, {12, 3}, {7, 4},   {16, 4}, {4, 5},
                           {8, 6},  {14, 6},  {17, 6}, {8, 8},  {10, 9},  {13, 9}, {15, 11},
                           {5, 12}, {12, 13}, {8, 14}, {1, 19}, {10, 19}, {12, 20}};
constexpr Pos kStage2[] = {{4, 1},   {8, 1},   {14, 1},  {17, 1},  {2, 2},   {14, 2},  {6, 3},   {12, 3},
                           {13, 3},  {7, 4},   {16, 4},  {1, 5},   {4, 5},   {3, 6},   {8, 6},   {14, 6},
                           {17, 6},  {20, 6},  {11, 7},  {14, 7},  {8, 8},   {10, 9},  {13, 9},  {14, 9},
                           {5, 10},  {7, 10},  {15, 11}, {5, 12},  {6, 12},  {15, 12}, {12, 13}, {8, 14},
                           {13, 15}, {16, 15}, {10, 16}, {14, 17}, {20, 17}, {1, 19},  {10, 19}, {12, 20}};

// Interior positions left out of the last stage, per row y = 1..20 (0-terminated lists of x).
constexpr uint8_t kStage3Skip[20][8] = {
    {10, 19, 20},
    {2, 9, 20},
    {12, 16, 17},
    {19},
    {11},
    {4, 5, 15},
    {5, 8, 18, 19},
    {1, 2, 3, 4, 12, 16, 20},
    {3, 11, 13, 19},
    {1, 3, 11, 12, 19, 20},
    {2, 3, 19},
    {2, 9, 10, 11, 13, 17, 20},
    {2, 10, 19},
    {2, 9, 11},
    {10, 19, 20},
    {2, 3, 4, 9, 10, 11},
    {3, 5, 8, 9, 11, 12, 14},
    {3, 6, 7, 9, 11, 16, 18},
    {2, 3, 4, 19},
    {11, 15, 16, 18},
};

// Takes y from 1 to 20. The zero padding never matches because x starts at 1. The lists hold 82
// positions, which leaves 400 - 82 = 318 for the last stage.
bool Skipped(int x, int y) {
    for (uint8_t s : kStage3Skip[y - 1]) {
        if (s == x) return true;
    }
    return false;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Each byte is widened before the shift, because 0x80 or more shifted by 24 does not fit a signed
// int.
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t Fnv1a(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

}  // namespace

// Sums the counts of the stages before this one: stage 2 starts at 2 + 20 = 22 and stage 3 at 62.
// A stage past the last gives the total, 380.
int CascadeModel::FirstFeature(int stage) const {
    int first = 0;
    for (int s = 0; s < stage && s < kStageCount; ++s) first += featureCounts[s];
    return first;
}

CascadeModel MakeCascadeLayout() {
    CascadeModel m;
    m.featureCounts = kCounts;
    m.thresholds = kThresholds;
    int f = 0;
    for (const Pos& p : kStage0) m.x[f] = p.x, m.y[f++] = p.y;
    for (const Pos& p : kStage1) m.x[f] = p.x, m.y[f++] = p.y;
    for (const Pos& p : kStage2) m.x[f] = p.x, m.y[f++] = p.y;
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) {
            if (!Skipped(x, y)) m.x[f] = static_cast<uint8_t>(x), m.y[f++] = static_cast<uint8_t>(y);
        }
    }
    // With zero costs every sum is 0 and under its threshold, so this model accepts every window
    // until costs are filled in.
    m.costs.assign(static_cast<size_t>(CascadeModel::kFeatureCount) * CascadeModel::kBins, 0);
    return m;
}

const char* CascadeErrorText(CascadeError e) {
    switch (e) {
        case CascadeError::kOk:
            return "ok";
        case CascadeError::kTooShort:
            return "table file is truncated";
        case CascadeError::kBadMagic:
            return "not a cascade table file";
        case CascadeError::kBadLayout:
            return "cascade layout differs from the detector's stages";
        case CascadeError::kBadChecksum:
            return "table file checksum mismatch";
        case CascadeError::kTrailingData:
            return "unexpected bytes after the checksum";
        case CascadeError::kIoError:
            return "table file could not be read or written";
    }
    return "unknown error";
}

// Expects model.costs to hold kFeatureCount * kBins values; any other length gives an image that
// ParseCascade rejects.
std::vector<uint8_t> SerializeCascade(const CascadeModel& model) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutU32(out, CascadeModel::kStageCount);
    for (int s = 0; s < CascadeModel::kStageCount; ++s) {
        PutU32(out, static_cast<uint32_t>(model.featureCounts[s]));
        PutU32(out, static_cast<uint32_t>(model.thresholds[s]));
    }
    for (int f = 0; f < CascadeModel::kFeatureCount; ++f) {
        out.push_back(model.x[f]);
        out.push_back(model.y[f]);
    }
    for (int16_t c : model.costs) {
        // A cost of -2 becomes 0xFFFE and is stored as the bytes FE FF.
        const auto u = static_cast<uint16_t>(c);
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    // The hash is computed before PutU32 appends anything, so it does not cover itself.
    PutU32(out, Fnv1a(out.data(), out.size()));
    return out;
}

CascadeError ParseCascade(const uint8_t* data, size_t size, CascadeModel& out) {
    // 44 header bytes, 760 position bytes, 389120 table bytes and 4 checksum bytes make 389928 in
    // total.
    constexpr size_t kHeader = sizeof kMagic + 4 + 8 * CascadeModel::kStageCount;
    constexpr size_t kTables = static_cast<size_t>(CascadeModel::kFeatureCount) * CascadeModel::kBins * 2;
    constexpr size_t kTotal = kHeader + 2 * CascadeModel::kFeatureCount + kTables + 4;
    if (data == nullptr || size < sizeof kMagic) return CascadeError::kTooShort;
    // Tested before the full header length, so a short file of another kind reports kBadMagic
    // rather than kTooShort.
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return CascadeError::kBadMagic;
    if (size < kHeader) return CascadeError::kTooShort;
    if (GetU32(data + 8) != CascadeModel::kStageCount) return CascadeError::kBadLayout;
    CascadeModel m = MakeCascadeLayout();
    for (int s = 0; s < CascadeModel::kStageCount; ++s) {
        const uint8_t* p = data + 12 + 8 * s;
        if (GetU32(p) != static_cast<uint32_t>(m.featureCounts[s]) ||
            static_cast<int32_t>(GetU32(p + 4)) != m.thresholds[s]) {
            return CascadeError::kBadLayout;
        }
    }
    // The stage layout was compared first, so a file with other stages reports kBadLayout even
    // when its length differs too.
    if (size < kTotal) return CascadeError::kTooShort;
    if (size > kTotal) return CascadeError::kTrailingData;
    if (Fnv1a(data, kTotal - 4) != GetU32(data + kTotal - 4)) return CascadeError::kBadChecksum;
    const uint8_t* pos = data + kHeader;
    for (int f = 0; f < CascadeModel::kFeatureCount; ++f) {
        // The checksum already matched, so a difference here means another layout, not a damaged
        // file.
        if (pos[2 * f] != m.x[f] || pos[2 * f + 1] != m.y[f]) return CascadeError::kBadLayout;
    }
    const uint8_t* tab = pos + 2 * CascadeModel::kFeatureCount;
    for (size_t i = 0; i < m.costs.size(); ++i) {
        m.costs[i] = static_cast<int16_t>(static_cast<uint16_t>(tab[2 * i] | tab[2 * i + 1] << 8));
    }
    out = std::move(m);
    return CascadeError::kOk;
}

CascadeError LoadCascadeFile(const std::string& path, CascadeModel& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return CascadeError::kIoError;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    // fread returns 0 at the end and on an error alike, so ferror decides, and it must be asked
    // before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return CascadeError::kIoError;
    return ParseCascade(bytes.data(), bytes.size(), out);
}

CascadeError SaveCascadeFile(const std::string& path, const CascadeModel& model) {
    const std::vector<uint8_t> bytes = SerializeCascade(model);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return CascadeError::kIoError;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed even after a short write, and a failure to flush
    // buffered bytes is reported too.
    return (std::fclose(f) == 0 && ok) ? CascadeError::kOk : CascadeError::kIoError;
}

}  // namespace ptz
