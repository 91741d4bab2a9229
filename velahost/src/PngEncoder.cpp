#include "PngEncoder.h"

#include <libdeflate.h>

#include <cstring>
#include <vector>

namespace velahost {

namespace {

// libdeflate's fastest level on unfiltered rows: it takes the long runs of a flat-shaded picture
// directly. Measured on the sample building at 1600 x 1200: 5.5 ms and 36 kB, where zlib's level 1
// takes 6.4 ms for 66 kB. The "up" filter makes the file a quarter smaller but costs more than it
// saves: its rows of zeros are level 1's slow case (13.8 ms), and level 2 takes 7.1 ms.
constexpr int kCompressionLevel = 1;

void PutBe32(std::string* out, uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out->append(b, 4);
}

// Appends a chunk: length, type, data and the CRC of type and data.
void Chunk(std::string* out, const char type[4], const uint8_t* data, size_t size) {
    PutBe32(out, uint32_t(size));
    size_t start = out->size();
    out->append(type, 4);
    if (size) out->append(reinterpret_cast<const char*>(data), size);
    PutBe32(out, uint32_t(libdeflate_crc32(0, out->data() + start, size + 4)));
}

}  // namespace

PngEncoder::PngEncoder() : compressor_(libdeflate_alloc_compressor(kCompressionLevel)) {}

PngEncoder::~PngEncoder() {
    if (compressor_) libdeflate_free_compressor(compressor_);
}

bool EncodePng(const uint32_t* pixels, int width, int height, std::string* png) {
    thread_local PngEncoder encoder;
    return encoder.Encode(pixels, width, height, png);
}

bool PngEncoder::Encode(const uint32_t* pixels, int width, int height, std::string* png) {
    png->clear();
    if (!compressor_ || !pixels || width <= 0 || height <= 0) return false;
    // Rows of RGB, each after its filter byte (0: none).
    const size_t stride = size_t(width) * 3 + 1;
    raw_.resize(stride * size_t(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* out = raw_.data() + stride * size_t(y);
        const uint32_t* src = pixels + size_t(y) * size_t(width);
        *out++ = 0;
        for (int x = 0; x < width; ++x, out += 3) {
            uint32_t p = src[x];
            out[0] = uint8_t(p), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p >> 16);
        }
    }
    zlib_.resize(libdeflate_zlib_compress_bound(compressor_, raw_.size()));
    size_t zsize =
        libdeflate_zlib_compress(compressor_, raw_.data(), raw_.size(), zlib_.data(), zlib_.size());
    if (zsize == 0) return false;

    png->reserve(zsize + 64);
    png->append("\x89PNG\r\n\x1a\n", 8);
    uint8_t header[13];
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    const uint8_t ihdr[13] = {uint8_t(w >> 24),
                              uint8_t(w >> 16),
                              uint8_t(w >> 8),
                              uint8_t(w),
                              uint8_t(h >> 24),
                              uint8_t(h >> 16),
                              uint8_t(h >> 8),
                              uint8_t(h),
                              8,  // bit depth
                              2,  // colour type: RGB
                              0,
                              0,
                              0};  // deflate, adaptive filtering, no interlace
    std::memcpy(header, ihdr, sizeof header);
    Chunk(png, "IHDR", header, sizeof header);
    Chunk(png, "IDAT", zlib_.data(), zsize);
    Chunk(png, "IEND", nullptr, 0);
    return true;
}

}  // namespace velahost
