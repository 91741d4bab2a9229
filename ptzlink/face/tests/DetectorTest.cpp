// FaceDetector end to end on synthetic frames, with hand-made models whose decisions are known.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ptzlink/face/FaceDetector.h"
#include "ptzlink/face/FacePipeline.h"

namespace ptz {
namespace {

DetectorParams Tracking(unsigned char grey = 0) {
    return DetectorParams{3, 352, 288, grey, 15, 30, 150};
}

// Accepts a window only where every feature sees a flat patch (census code 0).
CascadeModel FlatOnlyModel() {
    CascadeModel m = MakeCascadeLayout();
    for (int f = 0; f < CascadeModel::kFeatureCount; ++f) {
        int16_t* t = m.Table(f);
        for (int c = 1; c < CascadeModel::kBins; ++c) t[c] = 30000;
    }
    return m;
}

std::vector<uint8_t> Frame(int size, int kind, uint32_t seed = 1) {
    std::vector<uint8_t> f(static_cast<size_t>(size));
    std::mt19937 rng(seed);
    for (size_t i = 0; i < f.size(); ++i) {
        switch (kind) {
            case 0:
                f[i] = 0;
                break;
            case 1:
                f[i] = 255;
                break;
            case 2:
                f[i] = static_cast<uint8_t>(rng());
                break;
            default:
                f[i] = static_cast<uint8_t>(128 + static_cast<int>(rng() % 9) - 4);
                break;
        }
    }
    return f;
}

TEST(FaceDetector, NullFrameChangesNothing) {
    FaceDetector d(Tracking(), MakeCascadeLayout());
    EXPECT_FALSE(d.Detect(nullptr));
    EXPECT_EQ(d.FrameCounter(), 0u);
    EXPECT_EQ(d.TrackCount(), 0);
    EXPECT_EQ(d.Track(-1), nullptr);
    EXPECT_EQ(d.Track(0), nullptr);
}

TEST(FaceDetector, ScanStopsAtTheHundredthHit) {
    // All-zero costs accept every window: level 0 alone has 29 x 20 windows.
    FaceDetector d(Tracking(), MakeCascadeLayout());
    const std::vector<uint8_t> frame = Frame(352 * 288 * 3, 1);
    ASSERT_TRUE(d.Detect(frame.data()));
    ASSERT_EQ(d.HitCount(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(d.Hit(i).size, 151) << "a smaller level was scanned";
    EXPECT_EQ(d.Hit(0).x0, 0);
    EXPECT_EQ(d.Hit(1).x0, 6);   // (1 * 7067) >> 10
    EXPECT_EQ(d.Hit(29).y0, 6);  // second row of windows
    EXPECT_EQ(d.Hit(99).x0, (12 * 7067) >> 10);
    EXPECT_EQ(d.Hit(99).y0, (3 * 7067) >> 10);
    EXPECT_EQ(d.Hit(0).score, -24000);
    // Windows from x = 23 on (x0 158) no longer touch the first representative (0..151).
    EXPECT_EQ(d.GroupCount(), 2);
    ASSERT_EQ(d.TrackCount(), 2);
    EXPECT_EQ(d.Track(0)->rect.size, 151);
    EXPECT_EQ(d.Track(2), nullptr);
}

TEST(FaceDetector, TracksFollowAndDropWithTheFrames) {
    FaceDetector d(Tracking(1), FlatOnlyModel());
    const std::vector<uint8_t> flat = Frame(352 * 288, 1);
    const std::vector<uint8_t> noise = Frame(352 * 288, 2);
    // Every window of level 0 is flat: two groups (left and right), as in the hit-limit case.
    ASSERT_TRUE(d.Detect(flat.data()));
    ASSERT_EQ(d.TrackCount(), 2);
    EXPECT_EQ(d.Track(0)->hits, 1);
    ASSERT_TRUE(d.Detect(flat.data()));
    ASSERT_EQ(d.TrackCount(), 2);
    EXPECT_EQ(d.Track(0)->hits, 2);
    EXPECT_EQ(d.Track(1)->hits, 2);
    EXPECT_EQ(d.Track(0)->lastSeen, 2);
    EXPECT_EQ(d.Track(0)->dx, 0);
    ASSERT_TRUE(d.Detect(noise.data()));
    EXPECT_EQ(d.HitCount(), 0);
    EXPECT_EQ(d.TrackCount(), 0);
    EXPECT_EQ(d.Track(0), nullptr);
}

TEST(FaceDetector, HardFramesRunCleanWithTheShippedModel) {
    struct Case {
        const char* name;
        DetectorParams params;
        int kind;
    };
    const Case cases[] = {
        {"black colour", Tracking(), 0},
        {"white colour", Tracking(), 1},
        {"random colour", Tracking(), 2},
        {"noise colour", Tracking(), 3},
        {"random grey", Tracking(1), 2},
        {"upsampling pyramid", DetectorParams{0, 40, 30, 1, 1, 8, 30}, 2},
        {"tiny frame", DetectorParams{0, 3, 3, 1, 1, 1, 3}, 2},
    };
    for (const Case& c : cases) {
        FaceDetector d(c.params);
        const size_t bytes =
            static_cast<size_t>(c.params.width) * c.params.height * (c.params.grayInput ? 1 : 3);
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            const std::vector<uint8_t> frame = Frame(static_cast<int>(bytes), c.kind, seed);
            EXPECT_TRUE(d.Detect(frame.data())) << c.name;
            EXPECT_LE(d.HitCount(), 100);
        }
        // Flat frames hold no face for any sensible model.
        if (c.kind < 2) {
            EXPECT_EQ(d.TrackCount(), 0) << c.name;
        }
    }
}

// Every frame of a few synthetic ones through the detector and through a plain full-cascade scan;
// `informative` becomes true when some window passed every stage and not every frame reached the
// hit limit.
void CompareWithPlainScan(const CascadeModel& model, bool& informative);

TEST(FaceDetector, ScanMatchesAPlainFullCascadeScan) {
    // Reference: every window of every level through the whole cascade, in file order and without
    // early stops; the detector (reordered features, early stops, dense first stages) must report
    // the same hits in the same order. The shipped costs are cut by a few percent so that random
    // frames give windows that pass every stage; at least one cut must give hits without filling
    // every frame up to the limit, or later levels would never be compared.
    bool informative = false;
    for (int percent : {97, 95, 92, 90}) {
        SCOPED_TRACE(percent);
        CascadeModel model = DefaultCascade();
        for (int16_t& c : model.costs) c = static_cast<int16_t>(c * percent / 100);
        CompareWithPlainScan(model, informative);
    }
    EXPECT_TRUE(informative) << "no cut gave hits below the limit; the comparison proves little";
}

void CompareWithPlainScan(const CascadeModel& model, bool& informative) {
    const DetectorParams p = Tracking(1);
    std::vector<ScaleLevel> levels;
    const int largest = BuildPyramid(p.width, p.height, p.minFace, p.maxFace, model, levels);
    std::vector<uint8_t> scaled(largest);
    std::vector<uint16_t> census(largest);
    FaceDetector d(p, model);
    int total = 0, full = 0, compared = 0;
    // Every pixel path the processor runs, in turn (the SIMD ones evaluate the first stages densely).
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const PixelPath path = static_cast<PixelPath>(seed % 4);
        if (!d.UsePixelPath(path)) continue;
        SCOPED_TRACE(PixelPathName(path));
        std::mt19937 rng(seed);
        std::vector<uint8_t> frame(352 * 288);
        const int block = 2 + static_cast<int>(seed % 5);
        for (int y = 0; y < 288; ++y) {
            for (int x = 0; x < 352; ++x) {
                const uint32_t cell =
                    static_cast<uint32_t>((y / block) * 977 + x / block) * 2654435761u + seed;
                frame[y * 352 + x] = static_cast<uint8_t>((cell >> 24) / 2 + rng() % 8);
            }
        }
        ASSERT_TRUE(d.Detect(frame.data()));
        std::vector<FaceHit> expected;
        for (const ScaleLevel& l : levels) {
            if (expected.size() >= 100) break;
            Resample(frame.data(), 352, 288, l, scaled.data(), PixelPath::kPlain);
            CensusTransform(scaled.data(), l.scaledWidth, l.scaledHeight, census.data(), PixelPath::kPlain);
            for (int y = 0; y <= ((287 * l.down) >> 10) - 22 && expected.size() < 100; ++y) {
                for (int x = 0; x <= ((351 * l.down) >> 10) - 22 && expected.size() < 100; ++x) {
                    int32_t score = 0;
                    if (EvaluateWindow(model, census.data() + y * l.scaledWidth + x, l.offsets.data(),
                                       score) == 4) {
                        FaceHit h;
                        h.x0 = static_cast<int16_t>((x * l.up) >> 10);
                        h.y0 = static_cast<int16_t>((y * l.up) >> 10);
                        h.size = l.window;
                        h.score = score;
                        expected.push_back(h);
                    }
                }
            }
        }
        ASSERT_EQ(d.HitCount(), static_cast<int>(expected.size())) << seed;
        for (size_t i = 0; i < expected.size(); ++i) {
            const FaceHit& h = d.Hit(static_cast<int>(i));
            EXPECT_EQ(h.x0, expected[i].x0);
            EXPECT_EQ(h.y0, expected[i].y0);
            EXPECT_EQ(h.size, expected[i].size);
            EXPECT_EQ(h.score, expected[i].score);
        }
        total += static_cast<int>(expected.size());
        full += expected.size() == 100;
        ++compared;
    }
    informative = informative || (total > 0 && full < compared);
}

TEST(FaceDetector, UnusableSizesRefuseFrames) {
    const DetectorParams bad[] = {
        {0, 0, 288, 0, 15, 30, 150}, {0, 352, -5, 0, 15, 30, 150}, {0, 5000, 288, 1, 15, 30, 150}};
    const std::vector<uint8_t> frame(64, 0);
    for (const DetectorParams& p : bad) {
        FaceDetector d(p, MakeCascadeLayout());
        EXPECT_EQ(d.LevelCount(), 0);
        EXPECT_FALSE(d.Detect(frame.data()));
    }
    // No levels but a valid frame: processed, nothing found.
    FaceDetector none(DetectorParams{0, 352, 288, 1, 1, 150, 30}, MakeCascadeLayout());
    std::vector<uint8_t> grey(352 * 288, 0);
    EXPECT_TRUE(none.Detect(grey.data()));
    EXPECT_EQ(none.TrackCount(), 0);
}

}  // namespace
}  // namespace ptz
