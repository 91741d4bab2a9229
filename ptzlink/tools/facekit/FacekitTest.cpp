// The tools' data paths: .npy face arrays, labelled frames and the colour layout the detector takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "EvalFrames.h"
#include "GreyImage.h"
#include "Samples.h"
#include "ptzlink/face/FacePipeline.h"

namespace facekit {
namespace {

// Writes a version 1.0 .npy file: a 10-byte prefix, the header text, then the raw data. Spaces and
// a closing newline bring the data to a multiple of 16 bytes; a 62-character header gets 7 spaces
// and the newline, 70 in all, so the data starts at byte 80.
std::string WriteNpy(const std::string& name, const std::string& header, const std::vector<uint8_t>& data) {
    std::string h = header;
    while ((10 + h.size() + 1) % 16 != 0) h += ' ';
    h += '\n';
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Only the low byte of the header length is filled in, so the padded header must stay below
    // 256 bytes.
    const uint8_t pre[10] = {0x93, 'N', 'U', 'M', 'P', 'Y', 1, 0, static_cast<uint8_t>(h.size()), 0};
    std::fwrite(pre, 1, 10, f);
    std::fwrite(h.data(), 1, h.size(), f);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return path;
}

TEST(FacekitNpy, ReadsFloatAndByteArraysAndRejectsOthers) {
    std::vector<uint8_t> doubles(2 * 2 * 3 * 8);
    const double values[12] = {0, 0.5, 1, 0.25, 0, 0, 1, 1, 1, 1, 1, 0.1};
    std::memcpy(doubles.data(), values, sizeof values);
    std::string error;
    auto imgs = LoadNpyImages(
        WriteNpy("f8.npy", "{'descr': '<f8', 'fortran_order': False, 'shape': (2, 2, 3), }", doubles), error);
    ASSERT_EQ(imgs.size(), 2u) << error;
    EXPECT_EQ(imgs[0].width, 3);
    EXPECT_EQ(imgs[0].height, 2);
    // 0.5 * 255 is 127.5 and rounds away from zero to 128; the 0.1 checked below is 25.5 and
    // becomes 26.
    EXPECT_EQ(imgs[0].pixels[1], 128);
    EXPECT_EQ(imgs[0].pixels[2], 255);
    EXPECT_EQ(imgs[1].pixels[5], 26);

    auto bytes = LoadNpyImages(
        WriteNpy("u1.npy", "{'descr': '|u1', 'fortran_order': False, 'shape': (1, 1, 2), }", {7, 9}), error);
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(bytes[0].pixels[1], 9);

    struct Bad {
        const char* header;
        size_t bytes;
    };
    // Each row breaks one rule: element type, storage order, number of dimensions, data size. The
    // last needs 2 * 2 * 2 * 8 = 64 bytes and gets 16.
    const Bad bad[] = {{"{'descr': '<i8', 'fortran_order': False, 'shape': (1, 1, 1), }", 8},
                       {"{'descr': '<f8', 'fortran_order': True, 'shape': (1, 1, 1), }", 8},
                       {"{'descr': '<f8', 'fortran_order': False, 'shape': (4, 1), }", 32},
                       {"{'descr': '<f8', 'fortran_order': False, 'shape': (2, 2, 2), }", 16}};  // truncated
    for (const Bad& b : bad) {
        // Cleared so the check below sees this case's message and not the one before.
        error.clear();
        EXPECT_TRUE(
            LoadNpyImages(WriteNpy("bad.npy", b.header, std::vector<uint8_t>(b.bytes)), error).empty())
            << b.header;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(LoadNpyImages(::testing::TempDir() + "missing.npy", error).empty());
}

TEST(FacekitFrames, ColourLayoutMatchesTheDetectorsGreyConversion) {
    GreyImage g;
    g.width = 5;
    g.height = 4;
    // Twenty different values, 0 to 247, so a swapped row or column would show in the comparison.
    for (int i = 0; i < 20; ++i) g.pixels.push_back(static_cast<uint8_t>(i * 13));
    const std::vector<uint8_t> colour = ToBottomUpColour(g);
    std::vector<uint8_t> back(20);
    ASSERT_TRUE(ptz::ConvertToGrey(colour.data(), 5, 4, false, back.data()));
    EXPECT_EQ(back, g.pixels);
}

TEST(FacekitFrames, OverlapOfSquares) {
    EXPECT_FLOAT_EQ(Overlap({0, 0, 10}, {0, 0, 10}), 1.0f);
    // Half covered: 5 * 10 shared, 100 + 100 - 50 in the union.
    EXPECT_FLOAT_EQ(Overlap({0, 0, 10}, {5, 0, 10}), 50.0f / 150.0f);
    EXPECT_FLOAT_EQ(Overlap({0, 0, 10}, {10, 0, 10}), 0.0f);
    EXPECT_FLOAT_EQ(Overlap({0, 0, 20}, {5, 5, 10}), 100.0f / 400.0f);
}

// Side light: a flat face darkens linearly across itself towards the shade direction, and a
// shade of 0 leaves the pasted values alone.
TEST(FacekitSamples, ShadeDarkensTheFaceTowardsOneSide) {
    GreyImage face;
    face.width = face.height = 20;
    face.pixels.assign(400, 200);
    std::mt19937 rng(1);
    for (const float angle : {0.0f, 3.14159265f}) {
        SCOPED_TRACE(angle);
        GreyImage frame;
        frame.width = frame.height = 60;
        frame.pixels.assign(3600, 0);
        Augment a;
        a.shade = 0.5f;
        a.shadeAngle = angle;
        PasteFace(face, 10, 10, 40, a, rng, frame);
        const int lit = angle == 0 ? frame.At(11, 30) : frame.At(48, 30);
        const int dark = angle == 0 ? frame.At(48, 30) : frame.At(11, 30);
        EXPECT_NEAR(lit, 200, 6);
        EXPECT_NEAR(dark, 100, 6);
        EXPECT_NEAR(frame.At(30, 30), 150, 4);
        EXPECT_EQ(frame.At(30, 11), frame.At(30, 48));  // nothing changes along the other axis
    }
    GreyImage plain;
    plain.width = plain.height = 60;
    plain.pixels.assign(3600, 0);
    PasteFace(face, 10, 10, 40, Augment{}, rng, plain);
    EXPECT_EQ(plain.At(11, 30), 200);
    EXPECT_EQ(plain.At(48, 30), 200);
}

}  // namespace
}  // namespace facekit
