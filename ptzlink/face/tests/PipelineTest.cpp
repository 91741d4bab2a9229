// The integer image steps against hand-computed values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ptzlink/face/FaceDetector.h"
#include "ptzlink/face/FacePipeline.h"

namespace ptz {
namespace {

DetectorParams TrackingParams() {
    return DetectorParams{3, 352, 288, 0, 15, 30, 150};
}

TEST(FacePyramid, SevenLevelsForTrackingParameters) {
    struct Row {
        int w, h, up, down, window, xPositions, yPositions;
    };
    const Row expected[] = {{51, 42, 7067, 148, 151, 29, 20},   {67, 54, 5379, 194, 115, 45, 33},
                            {87, 71, 4143, 253, 89, 65, 49},    {113, 92, 3189, 328, 68, 91, 70},
                            {147, 120, 2452, 427, 52, 125, 98}, {191, 156, 1887, 555, 40, 169, 134},
                            {249, 203, 1447, 724, 31, 227, 181}};
    FaceDetector d(TrackingParams(), MakeCascadeLayout());
    ASSERT_EQ(d.LevelCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const ScaleLevel& l = d.Level(i);
        const Row& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(l.scaledWidth, e.w);
        EXPECT_EQ(l.scaledHeight, e.h);
        EXPECT_EQ(l.up, e.up);
        EXPECT_EQ(l.down, e.down);
        EXPECT_EQ(l.window, e.window);
        // Window positions of the whole-picture region.
        EXPECT_EQ(((351 * l.down) >> 10) - 22 + 1, e.xPositions);
        EXPECT_EQ(((287 * l.down) >> 10) - 22 + 1, e.yPositions);
        EXPECT_EQ(l.offsets[0], 3 * e.w + 12);  // first feature (12, 3)
        EXPECT_EQ(l.xMap[1], static_cast<uint16_t>(352.0 / e.w * 16));
    }
    EXPECT_EQ(d.RegionCount(), 1);
    EXPECT_EQ(d.Region(0).x1, 351);
    EXPECT_EQ(d.Region(0).y1, 287);
}

TEST(FacePyramid, DegenerateParametersGiveNoLevels) {
    const CascadeModel layout = MakeCascadeLayout();
    std::vector<ScaleLevel> levels;
    EXPECT_EQ(BuildPyramid(352, 288, 150, 30, layout, levels), 0);  // min above max
    EXPECT_TRUE(levels.empty());
    EXPECT_EQ(BuildPyramid(352, 288, 0, 150, layout, levels), 0);  // would divide by zero
    EXPECT_EQ(BuildPyramid(352, 288, 30, 0, layout, levels), 0);
    EXPECT_EQ(BuildPyramid(0, 288, 30, 150, layout, levels), 0);
    // A very large maxFace starts below one window; those levels are left out, not divided by zero.
    EXPECT_GT(BuildPyramid(352, 288, 30, 100000, layout, levels), 0);
    for (const ScaleLevel& l : levels) EXPECT_GE(l.scaledWidth, 22);
    // minFace below the window upsamples; the maps stay inside the frame.
    ASSERT_GT(BuildPyramid(40, 30, 10, 30, layout, levels), 0);
    EXPECT_LT(levels.back().xMap.back() >> 4, 40);
    EXPECT_LT(levels.back().yMap.back() >> 4, 30);
}

TEST(FaceFrameInterval, ByModeAndRate) {
    struct Case {
        int mode, rate, interval;
    };
    const Case cases[] = {{0, 5, 1},  {0, 6, 2},  {0, 15, 2}, {0, 16, 3}, {0, 30, 3},
                          {0, 31, 4}, {1, 5, 2},  {1, 15, 4}, {1, 60, 8}, {3, 5, 0},
                          {3, 15, 1}, {3, 30, 1}, {3, 60, 2}, {2, 15, 2}, {-1, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FrameIntervalFor(c.mode, c.rate), c.interval) << c.mode << " " << c.rate;
    }
}

TEST(FaceFrameInterval, SkippedFramesReturnFalseAndKeepTracks) {
    // Rate 30, mode 0: every third call is processed.
    FaceDetector d(DetectorParams{0, 64, 48, 1, 30, 30, 48}, MakeCascadeLayout());
    std::vector<uint8_t> frame(64 * 48, 128);
    const bool expected[] = {false, false, true, false, false, true};
    for (bool e : expected) EXPECT_EQ(d.Detect(frame.data()), e);
    EXPECT_EQ(d.FrameCounter(), 6u);
}

TEST(FaceGrey, BottomUpColourFrameIsFlippedAndWeighted) {
    // 2 x 2 colour frame, bottom row first.
    const uint8_t frame[] = {10,  20,  30,  0, 0, 0,   // bottom row: (10+40+30)/4 = 20, 0
                             255, 255, 255, 1, 2, 3};  // top row: 255, (1+4+3)/4 = 2
    uint8_t grey[4] = {};
    ASSERT_FALSE(ConvertToGrey(frame, 2, 2, false, grey));  // too small to process
    std::vector<uint8_t> big(3 * 3 * 3, 0);
    for (int i = 0; i < 6; ++i) big[i] = frame[i];           // bottom row, first two pixels
    for (int i = 0; i < 6; ++i) big[18 + i] = frame[6 + i];  // top row, first two pixels
    std::vector<uint8_t> g(9, 99);
    ASSERT_TRUE(ConvertToGrey(big.data(), 3, 3, false, g.data()));
    EXPECT_EQ(g[0], 255);
    EXPECT_EQ(g[1], 2);
    EXPECT_EQ(g[6], 20);
    EXPECT_EQ(g[7], 0);
    EXPECT_FALSE(ConvertToGrey(nullptr, 3, 3, false, g.data()));
}

TEST(FaceResample, BilinearSixteenthsOnFixture) {
    // 4 x 3 grey image.
    const uint8_t grey[] = {0,   16,  32,  48,   //
                            64,  80,  96,  112,  //
                            128, 144, 160, 255};
    ScaleLevel l;
    l.scaledWidth = 3;
    l.scaledHeight = 2;
    l.xMap = {0, 8, 56};  // x 0, 0.5, 3.5 (last column repeats the edge)
    l.yMap = {4, 40};     // y 0.25, 2.5 (last row repeats the edge)
    uint8_t out[6] = {};
    Resample(grey, 4, 3, l, out);
    // (0,0.25): top 0, bottom 64*16 -> (1024*4 + 0) >> 8 = 16.
    EXPECT_EQ(out[0], 16);
    // (0.5,0.25): top 8*16=128... top = 16*8 = 128, bottom = (80-64)*8 + 1024 = 1152;
    // ((1152-128)*4 + 16*128) >> 8 = (4096 + 2048) >> 8 = 24.
    EXPECT_EQ(out[1], 24);
    // (3.5,0.25): right neighbour is the edge itself: top 48*16, bottom 112*16 -> 48 + 16 = 64.
    EXPECT_EQ(out[2], 64);
    // (0,2.5): row 2 and its edge copy: 128.
    EXPECT_EQ(out[3], 128);
    // (3.5,2.5): 255.
    EXPECT_EQ(out[5], 255);
}

TEST(FaceResample, MatchesTheDefinitionOnRandomImages) {
    // Every level of a down- and an up-sampling pyramid, against the formula computed pixel by pixel.
    struct Size {
        int w, h, minFace, maxFace;
    };
    const Size sizes[] = {{352, 288, 30, 150}, {40, 30, 8, 30}, {37, 23, 10, 60}};
    std::mt19937 rng(7);
    for (const Size& z : sizes) {
        std::vector<uint8_t> grey(static_cast<size_t>(z.w) * z.h);
        for (uint8_t& p : grey) p = static_cast<uint8_t>(rng());
        std::vector<ScaleLevel> levels;
        const int largest = BuildPyramid(z.w, z.h, z.minFace, z.maxFace, MakeCascadeLayout(), levels);
        ASSERT_FALSE(levels.empty()) << z.w;
        std::vector<uint8_t> out(static_cast<size_t>(largest));
        for (const ScaleLevel& l : levels) {
            Resample(grey.data(), z.w, z.h, l, out.data());
            for (int r = 0; r < l.scaledHeight; ++r) {
                for (int c = 0; c < l.scaledWidth; ++c) {
                    const int X = l.xMap[c], Y = l.yMap[r];
                    const int col = X >> 4, row = Y >> 4, fx = X & 15, fy = Y & 15;
                    const int right = col + 1 < z.w ? col + 1 : col;
                    const int below = row + 1 < z.h ? row + 1 : row;
                    const int a = grey[row * z.w + col], b = grey[row * z.w + right];
                    const int cc = grey[below * z.w + col], d = grey[below * z.w + right];
                    const int top = (b - a) * fx + 16 * a;
                    const int bottom = (d - cc) * fx + 16 * cc;
                    ASSERT_EQ(out[r * l.scaledWidth + c],
                              static_cast<uint8_t>(((bottom - top) * fy + 16 * top) >> 8))
                        << z.w << " level " << l.scaledWidth << " at " << c << "," << r;
                }
            }
        }
    }
}

TEST(FaceCensus, CodesOnFixture) {
    // 4 x 3 image; interior pixels (1,1) and (2,1).
    const uint8_t img[] = {9, 0, 0, 0,  //
                           0, 0, 0, 0,  //
                           0, 0, 0, 90};
    std::vector<uint16_t> census(12, 0xFFFF);
    CensusTransform(img, 4, 3, census.data());
    // (1,1): sum 9, mean 1; only (-1,-1) = 9 is above: bit 3*0+0 = 0.
    EXPECT_EQ(census[5], 1u);
    // (2,1): sum 90, mean 10; only (+1,+1) = 90 is above: bit 3*2+2 = 8.
    EXPECT_EQ(census[6], 256u);
    // Border untouched.
    EXPECT_EQ(census[0], 0xFFFF);
    EXPECT_EQ(census[7], 0xFFFF);
    // A flat image has code 0 everywhere; a single bright centre gives bit 4.
    const uint8_t flat[] = {7, 7, 7, 7, 200, 7, 7, 7, 7};
    uint16_t c[9] = {};
    CensusTransform(flat, 3, 3, c);
    EXPECT_EQ(c[4], 16u);
    // Nine white pixels sum to 2295, the last entry of the mean table.
    const uint8_t white[9] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    CensusTransform(white, 3, 3, c);
    EXPECT_EQ(c[4], 0u);
    EXPECT_EQ(DivideBy9()[2295], 255);
}

TEST(FaceCensus, MatchesTheDefinitionOnRandomImages) {
    // Reference: the 3 x 3 mean from the table, one comparison per neighbour.
    std::mt19937 rng(9);
    const int w = 37, h = 23;
    std::vector<uint8_t> img(w * h);
    for (int round = 0; round < 4; ++round) {
        for (uint8_t& p : img) p = static_cast<uint8_t>(round == 3 ? 255 - rng() % 3 : rng());
        std::vector<uint16_t> census(w * h, 0);
        CensusTransform(img.data(), w, h, census.data());
        for (int y = 1; y < h - 1; ++y) {
            for (int x = 1; x < w - 1; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += img[(y + dy) * w + x + dx];
                const int mean = DivideBy9()[sum];
                unsigned code = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        code |= static_cast<unsigned>(mean < img[(y + dy) * w + x + dx])
                                << (3 * (dx + 1) + (dy + 1));
                ASSERT_EQ(census[y * w + x], code) << x << "," << y;
            }
        }
    }
    for (int sum = 0; sum <= 2295; ++sum) ASSERT_EQ((sum * 7282) >> 16, DivideBy9()[sum]) << sum;
}

// Every SIMD path the processor runs against the plain path, byte for byte: grey conversion of
// colour frames of awkward widths, then resampling and census on every level of several pyramids.
TEST(FacePixelPaths, EveryPathMatchesThePlainOne) {
    struct Size {
        int w, h, minFace, maxFace;
    };
    const Size sizes[] = {
        {352, 288, 30, 150}, {40, 30, 8, 30}, {37, 23, 10, 60}, {101, 77, 12, 70}, {3, 3, 1, 2}};
    std::vector<PixelPath> paths;
    for (PixelPath p : {PixelPath::kSse2, PixelPath::kAvx2, PixelPath::kAvx512}) {
        if (PixelPathSupported(p)) paths.push_back(p);
    }
    std::printf("pixel paths compared with the plain one:");
    for (PixelPath p : paths) std::printf(" %s", PixelPathName(p));
    std::printf(" (best: %s)\n", PixelPathName(BestPixelPath()));
    std::mt19937 rng(11);
    for (const Size& z : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(::testing::Message() << z.w << "x" << z.h << " kind " << kind);
            // Random bytes, bytes near the ends of the range, and smooth ramps.
            std::vector<uint8_t> colour(static_cast<size_t>(z.w) * z.h * 3);
            for (size_t i = 0; i < colour.size(); ++i) {
                colour[i] = kind == 0   ? static_cast<uint8_t>(rng())
                            : kind == 1 ? static_cast<uint8_t>(rng() % 2 ? 255 - rng() % 3 : rng() % 3)
                                        : static_cast<uint8_t>((i / 3) % z.w + (i / 3) / z.w * 3 + i % 3);
            }
            std::vector<uint8_t> grey(static_cast<size_t>(z.w) * z.h), other(grey.size());
            ASSERT_TRUE(ConvertToGrey(colour.data(), z.w, z.h, false, grey.data(), PixelPath::kPlain));
            std::vector<ScaleLevel> levels;
            const int largest = BuildPyramid(z.w, z.h, z.minFace, z.maxFace, MakeCascadeLayout(), levels);
            std::vector<uint8_t> scaled(static_cast<size_t>(largest)), scaledOther(scaled.size());
            std::vector<uint16_t> census(scaled.size()), censusOther(scaled.size());
            for (PixelPath p : paths) {
                SCOPED_TRACE(PixelPathName(p));
                ASSERT_TRUE(ConvertToGrey(colour.data(), z.w, z.h, false, other.data(), p));
                ASSERT_EQ(grey, other);
                for (const ScaleLevel& l : levels) {
                    SCOPED_TRACE(l.scaledWidth);
                    Resample(grey.data(), z.w, z.h, l, scaled.data(), PixelPath::kPlain);
                    Resample(grey.data(), z.w, z.h, l, scaledOther.data(), p);
                    ASSERT_EQ(scaled, scaledOther);
                    std::fill(census.begin(), census.end(), 0xABCD);
                    std::fill(censusOther.begin(), censusOther.end(), 0xABCD);
                    CensusTransform(scaled.data(), l.scaledWidth, l.scaledHeight, census.data(),
                                    PixelPath::kPlain);
                    CensusTransform(scaled.data(), l.scaledWidth, l.scaledHeight, censusOther.data(), p);
                    ASSERT_EQ(census, censusOther);
                }
                // Census also on the frame itself, whose width is not a multiple of any vector.
                std::vector<uint16_t> a(grey.size(), 7), b(grey.size(), 7);
                CensusTransform(grey.data(), z.w, z.h, a.data(), PixelPath::kPlain);
                CensusTransform(grey.data(), z.w, z.h, b.data(), p);
                ASSERT_EQ(a, b);
            }
        }
    }
}

// The dense first stages of every path against the plain loop: rows whose windows end at the very
// end of the buffer, runs that are not multiples of any vector, costs large enough that the sums
// pass 65535, thresholds at both ends, and every count of dense stage-1 features.
TEST(FacePixelPaths, FirstStagesMatchThePlainLoop) {
    std::mt19937 rng(5);
    std::vector<std::vector<int16_t>> tables(2 + kMaxDenseStage1, std::vector<int16_t>(CascadeModel::kBins));
    // Each path's loops, and the AVX-512 first stages that keep windows in place, which the path
    // runs where the processor lacks VBMI2.
    std::vector<std::pair<std::string, const PixelKernels*>> loops;
    for (PixelPath p : {PixelPath::kSse2, PixelPath::kAvx2, PixelPath::kAvx512}) {
        if (PixelPathSupported(p)) loops.emplace_back(PixelPathName(p), &KernelsFor(p));
    }
    if (PixelPathSupported(PixelPath::kAvx512)) loops.emplace_back("avx512 in place", Avx512Kernels(false));
    for (const auto& [name, kernels] : loops) {
        SCOPED_TRACE(name);
        const PixelKernels& k = *kernels;
        for (int trial = 0; trial < 300; ++trial) {
            SCOPED_TRACE(trial);
            const int largest = trial % 3 == 0 ? 32767 : trial % 3 == 1 ? 3000 : 200;
            for (auto& t : tables)
                for (int16_t& c : t) c = static_cast<int16_t>(rng() % (largest + 1));
            DenseStages d;
            d.stage1Count = 1 + trial % kMaxDenseStage1;
            int reach = 0;
            for (int f = 0; f < 2 + d.stage1Count; ++f) {
                d.tables[f] = tables[f].data();
                d.offsets[f] = static_cast<int>(rng() % 400);
                reach = std::max(reach, d.offsets[f]);
            }
            const int limits[] = {0, 300, 7000, 65534, 65535, 70000};
            d.threshold0 = trial % 5 == 0 ? limits[rng() % 6] : static_cast<int>(rng() % (2 * largest + 1));
            d.threshold1 = trial % 7 == 0 ? limits[rng() % 6]
                                          : static_cast<int>(rng() % (d.stage1Count * largest / 2 + 1));
            const int xBegin = static_cast<int>(rng() % 40);
            const int xEnd = xBegin - 1 + static_cast<int>(rng() % (trial % 10 == 0 ? 1100 : 400));
            // The last window's last code is the buffer's last element.
            std::vector<uint16_t> row(static_cast<size_t>(std::max(xEnd, xBegin) + reach + 1));
            for (uint16_t& c : row) c = static_cast<uint16_t>(rng() % CascadeModel::kBins);
            const size_t room = static_cast<size_t>(std::max(0, xEnd - xBegin + 17));
            std::vector<int> candA(room), candB(room);
            std::vector<int32_t> sumsA(room), sumsB(room);
            const int a = KernelsFor(PixelPath::kPlain)
                              .firstStages(row.data(), xBegin, xEnd, d, candA.data(), sumsA.data());
            const int b = k.firstStages(row.data(), xBegin, xEnd, d, candB.data(), sumsB.data());
            ASSERT_EQ(a, b);
            candA.resize(a), candB.resize(b), sumsA.resize(a), sumsB.resize(b);
            ASSERT_EQ(candA, candB);
            ASSERT_EQ(sumsA, sumsB);
        }
    }
}
}  // namespace
}  // namespace ptz

namespace ptz {
namespace {

TEST(FaceCascade, EarlyStopGivesTheSameDecisions) {
    const CascadeModel& model = DefaultCascade();
    ASSERT_TRUE(HasNonNegativeCosts(model));
    std::vector<int> offsets(CascadeModel::kFeatureCount);
    for (int f = 0; f < CascadeModel::kFeatureCount; ++f) offsets[f] = model.y[f] * 22 + model.x[f];
    std::mt19937 rng(3);
    int stagesSeen[5] = {};
    for (int trial = 0; trial < 20000; ++trial) {
        uint16_t window[22 * 22];
        // Mostly codes of smooth patches (few bits), sometimes random ones.
        for (uint16_t& c : window)
            c = static_cast<uint16_t>(trial % 2 ? rng() % 512 : (1u << (rng() % 9)) & 511);
        int32_t full = 0, early = 0;
        const int a = EvaluateWindow(model, window, offsets.data(), full, false);
        const int b = EvaluateWindow(model, window, offsets.data(), early, true);
        ASSERT_EQ(a, b);
        if (a == CascadeModel::kStageCount) {
            ASSERT_EQ(full, early);
        }
        stagesSeen[a]++;
    }
    EXPECT_GT(stagesSeen[0] + stagesSeen[1], 0);
    CascadeModel negative = MakeCascadeLayout();
    negative.costs[7] = -1;
    EXPECT_FALSE(HasNonNegativeCosts(negative));
}

}  // namespace
}  // namespace ptz
