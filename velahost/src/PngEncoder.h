// PNG encoding of rendered pictures with libdeflate: 8-bit RGB (the pictures are opaque), rows
// unfiltered, compressed at libdeflate's fastest level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace velahost {

// Keeps its compressor and buffers from one picture to the next. Not thread-safe: one per thread.
class PngEncoder {
  public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;
    // As EncodePng below.
    bool Encode(const uint32_t* pixels, int width, int height, std::string* png);

  private:
    libdeflate_compressor* compressor_;
    std::vector<uint8_t> raw_, zlib_;
};

// One encoder per thread.
// Encodes width x height pixels of 0xAABBGGRR (alpha ignored), rows top first, into *png.
// False for an empty picture or when compression fails (*png is then empty).
bool EncodePng(const uint32_t* pixels, int width, int height, std::string* png);

}  // namespace velahost
