// The table file format: layout, round trip and each way a file can be damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ptzlink/face/CascadeModel.h"

namespace ptz {
namespace {

TEST(CascadeLayout, FixedStagesAndPositions) {
    const CascadeModel m = MakeCascadeLayout();
    EXPECT_EQ(m.featureCounts, (std::array<int, 4>{2, 20, 40, 318}));
    EXPECT_EQ(m.thresholds, (std::array<int, 4>{300, 7000, 15000, 24000}));
    // Stage 3 starts after the features of the stages before it: 2 + 20 + 40 = 62. Its 318
    // features then end at index 379.
    EXPECT_EQ(m.FirstFeature(3), 62);
    struct P {
        int f, x, y;
    };
    // Stage starts and ends, and the first and last of the last stage (row order, gaps skipped).
    const P expected[] = {{0, 12, 3},   {1, 17, 6}, {2, 4, 1},  {21, 12, 20}, {22, 4, 1},
                          {61, 12, 20}, {62, 1, 1}, {70, 9, 1}, {71, 11, 1},  {379, 20, 20}};
    for (const P& p : expected) {
        EXPECT_EQ(m.x[p.f], p.x) << p.f;
        EXPECT_EQ(m.y[p.f], p.y) << p.f;
    }
    for (int f = 0; f < CascadeModel::kFeatureCount; ++f) {
        EXPECT_GE(m.x[f], 1);
        EXPECT_LE(m.x[f], 20);
    }
}

TEST(CascadeFile, RoundTripAndDamage) {
    CascadeModel m = MakeCascadeLayout();
    // 7919 is odd, so the products run through all 65536 remainders before repeating. The costs
    // therefore cover the whole int16_t range, negative values included, starting at -32768.
    for (size_t i = 0; i < m.costs.size(); ++i) m.costs[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
    const std::vector<uint8_t> bytes = SerializeCascade(m);
    // The terms sum to 389928 bytes. The cost tables start at byte 804 and the last 4 bytes are
    // the checksum, which is where the offsets of the damage cases below come from.
    ASSERT_EQ(bytes.size(), 8u + 4 + 32 + 760 + 380u * 512 * 2 + 4);

    CascadeModel back;
    ASSERT_EQ(ParseCascade(bytes.data(), bytes.size(), back), CascadeError::kOk);
    EXPECT_EQ(back.costs, m.costs);

    struct Case {
        const char* name;
        size_t at;  // byte to change, or SIZE_MAX for none
        // A mask XORed into the byte, not its new value; 0 stands for 0xFF, so a chosen byte is
        // sure to change.
        uint8_t value;
        size_t size;
        CascadeError error;
    };
    const size_t n = bytes.size();
    const Case cases[] = {
        {"truncated", SIZE_MAX, 0, n - 1, CascadeError::kTooShort},
        {"empty", SIZE_MAX, 0, 0, CascadeError::kTooShort},
        {"magic", 0, 'X', n, CascadeError::kBadMagic},
        {"stage count", 8, 5, n, CascadeError::kBadLayout},
        {"feature count", 12, 3, n, CascadeError::kBadLayout},
        {"threshold", 16, 0x2D, n, CascadeError::kBadLayout},
        {"cost bit", 2000, 0x55, n, CascadeError::kBadChecksum},
        {"checksum", n - 1, 0, n, CascadeError::kBadChecksum},
    };
    // The stored checksum is not recomputed after the damage, so the magic and layout cases also
    // require their own error to be reported rather than kBadChecksum.
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        if (c.at != SIZE_MAX)
            damaged[c.at] = static_cast<uint8_t>(damaged[c.at] ^ (c.value ? c.value : 0xFF));
        // The cut comes after the byte change, so c.at only has to lie inside the full-length
        // data.
        damaged.resize(c.size);
        CascadeModel out = MakeCascadeLayout();
        EXPECT_EQ(ParseCascade(damaged.data(), damaged.size(), out), c.error) << c.name;
        // The serialized first cost is -32768 while a fresh layout holds 0, so a parser that
        // copied costs before finding the error would show up here.
        EXPECT_EQ(out.costs[0], 0) << c.name << ": model changed on failure";
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(ParseCascade(longer.data(), longer.size(), back), CascadeError::kTrailingData);
}

TEST(CascadeFile, SaveAndLoadThroughFile) {
    CascadeModel m = MakeCascadeLayout();
    m.costs[5] = 1234;
    // The process id in the name keeps test processes running at the same time from sharing the
    // file.
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_cascade_roundtrip.ptzc";
    ASSERT_EQ(SaveCascadeFile(path, m), CascadeError::kOk);
    CascadeModel back;
    ASSERT_EQ(LoadCascadeFile(path, back), CascadeError::kOk);
    EXPECT_EQ(back.costs[5], 1234);
    std::remove(path.c_str());
    // With the file gone the same path must fail, which also shows that the load above read from
    // disk.
    EXPECT_EQ(LoadCascadeFile(path, back), CascadeError::kIoError);
}

TEST(CascadeFile, CompiledInModelIsTrained) {
    const CascadeModel& m = DefaultCascade();
    // A damaged build would fall back to all-rejecting tables of 32767.
    int nonZero = 0;
    for (int16_t c : m.costs) {
        // The AVX2 loop keeps the low 16 bits of each cost as an unsigned value, so a cost of -1
        // would count as 65535 there.
        EXPECT_GE(c, 0);
        EXPECT_LT(c, 32767);
        nonZero += c != 0;
    }
    // Tables of zeros would pass both range checks above, so enough costs must differ from zero.
    EXPECT_GT(nonZero, 1000);
}

}  // namespace
}  // namespace ptz
