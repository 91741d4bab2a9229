// Mining of training windows: the same samples whatever the number of threads, stopping at the
// wanted count, and counting what was tried.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SampleMiner.h"
#include "ptzlink/face/CascadeModel.h"

namespace facetrain {
namespace {

facekit::GreyImage Noise(int w, int h, uint32_t seed, int levels) {
    facekit::GreyImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h);
    std::mt19937 rng(seed);
    // Blocks of random grey, so that census codes vary but are not all noise.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(
                ((x / 3) * 131 + (y / 3) * 71 + seed) % levels * (256 / levels) + rng() % 4);
    return img;
}

struct Data {
    std::vector<facekit::GreyImage> faces, backgrounds;
    ptz::CascadeModel model = ptz::DefaultCascade();
    Data() {
        for (uint32_t i = 0; i < 3; ++i) faces.push_back(Noise(25, 25, 10 + i, 7));
        for (uint32_t i = 0; i < 2; ++i) backgrounds.push_back(Noise(420, 330, 20 + i, 11));
    }
};

TEST(SampleMiner, PositivesAreTheSameForAnyThreadCount) {
    const Data d;
    const facekit::RenderOptions render;
    const MinedSet one = MinePositives(d.faces, d.backgrounds, d.model, 0, 40, render, 5, 1);
    ASSERT_EQ(one.samples.size(), 40u);
    EXPECT_EQ(one.tried, 40u);  // no earlier stage: every rendered window is kept
    for (int threads : {3, 8}) {
        const MinedSet many = MinePositives(d.faces, d.backgrounds, d.model, 0, 40, render, 5, threads);
        EXPECT_EQ(many.samples, one.samples) << threads << " threads";
        EXPECT_EQ(many.tried, one.tried);
    }
    // Through stage 0 of the shipped model some windows fail; the set is still the same.
    const MinedSet a = MinePositives(d.faces, d.backgrounds, d.model, 1, 5, render, 6, 1);
    const MinedSet b = MinePositives(d.faces, d.backgrounds, d.model, 1, 5, render, 6, 5);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.tried, b.tried);
    EXPECT_EQ(a.passed, b.passed);
    EXPECT_EQ(a.passed, a.samples.size());
    // Another seed draws other windows.
    EXPECT_NE(MinePositives(d.faces, d.backgrounds, d.model, 0, 40, render, 9, 2).samples, one.samples);
}

TEST(SampleMiner, NegativesAreTheSameForAnyThreadCountAndStopAtTheWantedCount) {
    const Data d;
    const std::vector<facekit::GreyImage> crops;
    const MinedSet one = MineNegatives(d.backgrounds, crops, d.model, 1, 120, 0.01, 8, 400, 3, 1);
    ASSERT_EQ(one.samples.size(), 120u);
    ASSERT_GT(one.tried, one.passed);
    for (int threads : {2, 7}) {
        const MinedSet many = MineNegatives(d.backgrounds, crops, d.model, 1, 120, 0.01, 8, 400, 3, threads);
        EXPECT_EQ(many.samples, one.samples) << threads << " threads";
        EXPECT_EQ(many.tried, one.tried);
        EXPECT_EQ(many.passed, one.passed);
    }
    // Too few frames for the wanted count: every frame is scanned, at most 8 windows kept from each.
    const MinedSet few = MineNegatives(d.backgrounds, crops, d.model, 1, 120, 0.01, 8, 5, 3, 4);
    EXPECT_LE(few.samples.size(), 40u);
    EXPECT_EQ(few.samples, std::vector<facekit::WindowCodes>(one.samples.begin(),
                                                             one.samples.begin() + few.samples.size()));
}

}  // namespace
}  // namespace facetrain
