// The trained face model: four stages of lookup-table features over census codes of a 22 x 22
// window, and its binary table file. A model is a value; it is not shared between threads while
// it is being changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ptz {

struct CascadeModel {
    static constexpr int kStageCount = 4;
    static constexpr int kFeatureCount = 380;
    static constexpr int kBins = 512;  // 9-bit census codes
    static constexpr int kWindow = 22;

    std::array<int, kStageCount> featureCounts{};
    std::array<int, kStageCount> thresholds{};
    std::array<uint8_t, kFeatureCount> x{};  // feature positions inside the window, 1..20
    std::array<uint8_t, kFeatureCount> y{};
    std::vector<int16_t> costs;  // kFeatureCount * kBins, stage by stage, feature by feature

    // Index of the first feature of a stage.
    int FirstFeature(int stage) const;
    // Cost table of feature f (kBins values).
    const int16_t* Table(int f) const { return costs.data() + static_cast<size_t>(f) * kBins; }
    int16_t* Table(int f) { return costs.data() + static_cast<size_t>(f) * kBins; }
};

// The fixed layout: 2, 20, 40 and 318 features at their positions, thresholds 300, 7000, 15000 and
// 24000, and all costs 0.
CascadeModel MakeCascadeLayout();

enum class CascadeError {
    kOk = 0,
    kTooShort,      // the data ends before the layout or the tables do
    kBadMagic,      // not a cascade table file
    kBadLayout,     // stage count, feature counts, thresholds or positions differ from the fixed layout
    kBadChecksum,   // the stored checksum does not match the content
    kTrailingData,  // bytes after the checksum
    kIoError,       // the file could not be read or written
};

// Text for an error, for messages of the tools.
const char* CascadeErrorText(CascadeError e);

// File layout (little-endian): "PTZCASC1", uint32 stage count, per stage uint32 feature count and
// int32 threshold, per feature uint8 x and uint8 y, per feature 512 int16 costs, then the uint32
// FNV-1a checksum of every byte before it.
std::vector<uint8_t> SerializeCascade(const CascadeModel& model);

// Reads a table file image into `out`; `out` is changed only on kOk.
CascadeError ParseCascade(const uint8_t* data, size_t size, CascadeModel& out);

CascadeError LoadCascadeFile(const std::string& path, CascadeModel& out);
CascadeError SaveCascadeFile(const std::string& path, const CascadeModel& model);

// The model compiled into the library from the committed table file.
const CascadeModel& DefaultCascade();

}  // namespace ptz
