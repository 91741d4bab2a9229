/*
 * Reads image files and .npy arrays into 8-bit grey images and resamples them. Image files go
 * through stb_image to RGB and then to grey, while .npy data is parsed here by hand. Resize and
 * CropSquare both average a grid of bilinear GreyImage::Sample reads for each output pixel, with
 * more reads the stronger the shrinking. The loaders report failure by an empty result, with a
 * message only from the .npy one; nothing is shared between calls.
 */
#include "GreyImage.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace facekit {

// Clamping comes first, so the casts to int round down and x0, y0 lie inside the image. In the
// last column x1 equals x0: with width 5, x = 4.7 becomes 4 and both reads hit column 4. The image
// must have at least one pixel.
float GreyImage::Sample(float x, float y) const {
    x = std::clamp(x, 0.0f, static_cast<float>(width - 1));
    y = std::clamp(y, 0.0f, static_cast<float>(height - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float fx = x - x0, fy = y - y0;
    const float top = At(x0, y0) + (At(x1, y0) - At(x0, y0)) * fx;
    const float bottom = At(x0, y1) + (At(x1, y1) - At(x0, y1)) * fx;
    return top + (bottom - top) * fy;
}

std::vector<uint8_t> LoadRgb(const std::string& path, int& width, int& height) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (data == nullptr) return {};
    std::vector<uint8_t> rgb(data, data + static_cast<size_t>(width) * height * 3);
    stbi_image_free(data);
    return rgb;
}

GreyImage LoadGrey(const std::string& path) {
    GreyImage img;
    std::vector<uint8_t> rgb = LoadRgb(path, img.width, img.height);
    // A fresh image, so that width and height are 0 too, whatever the failed load left in them.
    if (rgb.empty()) return GreyImage{};
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        // The weights sum to 4, so a pixel with r = g = b = v stays exactly v.
        img.pixels[i] = static_cast<uint8_t>((rgb[3 * i] + 2 * rgb[3 * i + 1] + rgb[3 * i + 2]) >> 2);
    }
    return img;
}

std::vector<GreyImage> LoadNpyImages(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot open " + path;
        return {};
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    if (bytes.size() < 10 || std::memcmp(bytes.data(), "\x93NUMPY", 6) != 0) {
        error = "not a .npy file: " + path;
        return {};
    }
    const int major = bytes[6];
    size_t headerLen = 0, offset = 0;
    if (major == 1) {
        headerLen = bytes[8] | bytes[9] << 8;
        offset = 10;
    } else {
        headerLen = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<size_t>(bytes[11]) << 24;
        offset = 12;
    }
    if (offset + headerLen > bytes.size()) {
        error = "truncated .npy header";
        return {};
    }
    const std::string header(bytes.begin() + offset, bytes.begin() + offset + headerLen);
    offset += headerLen;
    int elem = 0;
    char kind = 0;
    // Only these little-endian or single-byte types match, quotes included; anything else leaves
    // elem at 0 and is refused below.
    if (header.find("'<f8'") != std::string::npos) elem = 8, kind = 'f';
    if (header.find("'<f4'") != std::string::npos) elem = 4, kind = 'f';
    if (header.find("'|u1'") != std::string::npos) elem = 1, kind = 'u';
    if (elem == 0 || header.find("'fortran_order': False") == std::string::npos) {
        error = "unsupported .npy element type or order";
        return {};
    }
    int count = 0, h = 0, w = 0;
    // The search pattern is 10 characters long, so sscanf starts at the first number. A shape such
    // as (4, 1) fills only two of the three and is refused.
    const size_t shape = header.find("'shape': (");
    if (shape == std::string::npos ||
        std::sscanf(header.c_str() + shape + 10, "%d, %d, %d", &count, &h, &w) != 3 || count <= 0 || h <= 0 ||
        w <= 0) {
        error = "expected an (N, H, W) array";
        return {};
    }
    const size_t need = static_cast<size_t>(count) * h * w * elem;
    if (offset + need > bytes.size()) {
        error = "truncated .npy data";
        return {};
    }
    std::vector<GreyImage> out(static_cast<size_t>(count));
    const uint8_t* p = bytes.data() + offset;
    for (int i = 0; i < count; ++i) {
        GreyImage& img = out[i];
        img.width = w;
        img.height = h;
        img.pixels.resize(static_cast<size_t>(w) * h);
        // p runs on from image to image, as rows and images lie one after another in C order.
        for (size_t k = 0; k < img.pixels.size(); ++k, p += elem) {
            double v = 0;
            if (kind == 'u') {
                v = *p;
            } else if (elem == 8) {
                double d;
                // Copied by memcpy because p need not be aligned for a double.
                std::memcpy(&d, p, 8);
                v = d * 255.0;
            } else {
                float fl;
                std::memcpy(&fl, p, 4);
                v = fl * 255.0;
            }
            img.pixels[k] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    return out;
}

GreyImage Resize(const GreyImage& src, int width, int height) {
    GreyImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    const float sx = static_cast<float>(src.width) / width, sy = static_cast<float>(src.height) / height;
    // Reads per axis for one output pixel: shrinking 100 to 40 pixels gives 2.5, so 3; enlarging
    // gives 1. The stronger of the two ratios sets both axes.
    const int taps = std::max(1, static_cast<int>(std::ceil(std::max(sx, sy))));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int j = 0; j < taps; ++j) {
                for (int i = 0; i < taps; ++i) {
                    // The - 0.5 turns edge-based positions into Sample's centre-based ones: at
                    // equal size, x = 3 reads (3 + 0.5) * 1 - 0.5 = 3, the pixel itself.
                    sum +=
                        src.Sample((x + (i + 0.5f) / taps) * sx - 0.5f, (y + (j + 0.5f) / taps) * sy - 0.5f);
                }
            }
            out.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(sum / (taps * taps) + 0.5f);
        }
    }
    return out;
}

GreyImage CropSquare(const GreyImage& src, float x, float y, float size, int out) {
    GreyImage crop;
    crop.width = crop.height = out;
    crop.pixels.resize(static_cast<size_t>(out) * out);
    // Source pixels per output pixel: a 50-pixel square cut to 25 gives step 2 and 2 x 2 reads.
    // Parts of the square outside the image repeat its edge pixels, since Sample clamps.
    const float step = size / out;
    const int taps = std::max(1, static_cast<int>(std::ceil(step)));
    for (int j = 0; j < out; ++j) {
        for (int i = 0; i < out; ++i) {
            float sum = 0;
            for (int b = 0; b < taps; ++b) {
                for (int a = 0; a < taps; ++a) {
                    sum += src.Sample(x + (i + (a + 0.5f) / taps) * step - 0.5f,
                                      y + (j + (b + 0.5f) / taps) * step - 0.5f);
                }
            }
            crop.pixels[static_cast<size_t>(j) * out + i] = static_cast<uint8_t>(sum / (taps * taps) + 0.5f);
        }
    }
    return crop;
}

std::vector<std::string> ListImages(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".pgm" ||
            ext == ".ppm") {
            files.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting keeps a face's index, and so its side of the
    // hold-out split, the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace facekit
