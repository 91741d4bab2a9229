// The renderer keeps drawing the sample building as it did: the real plug-in in velahost-run
// draws a session's pictures (every view, the camera handles under editing, a walk with the
// glyph), and each is compared with the picture kept from the earlier renderer in pictures/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/PluginSession.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "testing/process/RunProgram.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int At(int x, int y, int c) const { return rgb[(size_t(y) * width + x) * 3 + c]; }
};

Picture Load(const std::filesystem::path& path) {
    Picture p;
    int channels = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> data(stbi_load(path.c_str(), &p.width, &p.height, &channels, 3),
                                                   stbi_image_free);
    if (data) p.rgb.assign(data.get(), data.get() + size_t(p.width) * p.height * 3);
    return p;
}

// Channels within this much are the same colour.
constexpr int kTolerance = 24;

bool Near(const Picture& a, int ax, int ay, const Picture& b, int bx, int by) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a.At(ax, ay, c) - b.At(bx, by, c)) > kTolerance) return false;
    return true;
}

// A pixel on an edge of the picture: a neighbour has another colour.
bool OnEdge(const Picture& p, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
            if (!Near(p, x, y, p, nx, ny)) return true;
        }
    return false;
}

struct Comparison {
    int differing = 0, offEdge = 0, total = 0;
};

// The pixels that differ, and those of them that lie on no edge of either picture.
Comparison Compare(const Picture& reference, const Picture& drawn) {
    Comparison c;
    c.total = reference.width * reference.height;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            if (Near(reference, x, y, drawn, x, y)) continue;
            ++c.differing;
            if (!OnEdge(reference, x, y) && !OnEdge(drawn, x, y)) ++c.offEdge;
        }
    return c;
}

TEST(RendererPicturesTest, TheSampleBuildingIsDrawnAsBefore) {
    const std::filesystem::path pictures = PICTURES_DIR;
    auto dir = std::filesystem::temp_directory_path() / ("navlens-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const test_support::Outcome run =
        test_support::RunProgram(dir.string(),
                                 {navlens::testing::kRunnerPath, "--scene", navlens::testing::kScenePath,
                                  "--script", (pictures / "session.txt").string(), "--out", dir.string(),
                                  "--plugin", navlens::testing::kPluginPath},
                                 "", test_support::Streams::kErrorsIntoOutput);
    ASSERT_EQ(run.code, 0) << run.out;
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        Picture reference = Load(entry.path()), drawn = Load(dir / name);
        ASSERT_FALSE(reference.rgb.empty()) << name;
        ASSERT_EQ(drawn.width, reference.width) << name;
        ASSERT_EQ(drawn.height, reference.height) << name;
        Comparison c = Compare(reference, drawn);
        std::printf("%s: %d of %d pixels differ, %d off edges\n", name.c_str(), c.differing, c.total,
                    c.offEdge);
        EXPECT_LE(c.differing * 100, c.total)
            << name << ": " << c.differing << " of " << c.total << " differ";
        EXPECT_EQ(c.offEdge, 0) << name << ": " << c.offEdge << " differing pixels lie on no edge";
        ++compared;
    }
    EXPECT_GE(compared, 10);
    std::filesystem::remove_all(dir);
}

// The comparison itself: a picture matches itself, and a face that changes colour away from any
// edge is caught.
TEST(RendererPicturesTest, ComparisonCatchesAChangedFace) {
    Picture a;
    a.width = 20;
    a.height = 10;
    a.rgb.assign(20 * 10 * 3, 100);
    Comparison same = Compare(a, a);
    EXPECT_EQ(same.differing, 0);
    Picture b = a;
    for (int y = 2; y < 8; ++y)
        for (int x = 5; x < 15; ++x) b.rgb[(size_t(y) * 20 + x) * 3] = 200;
    Comparison changed = Compare(a, b);
    EXPECT_EQ(changed.differing, 60);
    EXPECT_EQ(changed.offEdge, 8 * 4);  // the inner 8 x 4 pixels lie on no edge of either
}

}  // namespace
