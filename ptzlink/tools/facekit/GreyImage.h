// Grey images for the face tools: loading image files and .npy face arrays, sampling with
// sub-pixel warps, and writing PNG files. Values are plain data; functions are thread-safe on
// distinct images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace facekit {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // top row first

    bool Empty() const { return pixels.empty(); }
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Bilinear sample with edge clamping, at real coordinates (pixel centres at integers).
    float Sample(float x, float y) const;
};

// Loads PNG, JPEG, BMP, PGM and other formats stb_image reads, converted to grey with the
// detector's weights ((r + 2g + b) / 4). Empty on failure.
GreyImage LoadGrey(const std::string& path);

// Loads a colour image as interleaved RGB. Empty vector on failure.
std::vector<uint8_t> LoadRgb(const std::string& path, int& width, int& height);

// Loads an (N, H, W) array of float64/float32 values in 0..1 or uint8 values from a .npy file.
std::vector<GreyImage> LoadNpyImages(const std::string& path, std::string& error);

// Crops (x, y, size) of an image, resampled to out x out pixels.
GreyImage CropSquare(const GreyImage& src, float x, float y, float size, int out);

// Resizes with area-correct bilinear sampling (box prefilter when shrinking).
GreyImage Resize(const GreyImage& src, int width, int height);

// Image files (by extension) in a folder and its subfolders, sorted by path.
std::vector<std::string> ListImages(const std::string& folder);

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace facekit
