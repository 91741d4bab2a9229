// FrameSource: frames from a video file, a folder of pictures or a V4L2 webcam, decoded by ffmpeg
// into 352 x 288 colour frames (blue, green, red; bottom row first), the format the library's
// image function takes. A folder is read in name order, each run of pictures of one kind by one
// ffmpeg.
// Thread-safety: none; one reader per object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace frames {

inline constexpr int kFrameWidth = 352;
inline constexpr int kFrameHeight = 288;
inline constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 3;

// True when `source` names something to read frames from (a file, a folder, a video device).
bool FrameSourceExists(const std::string& source);

class FrameSource {
  public:
    // With `repeat`, the source starts again from its first frame when it ends (a webcam never
    // ends anyway).
    explicit FrameSource(std::string source, bool repeat = false);
    ~FrameSource();
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    // The next whole frame; false when the source has no more (or none at all).
    bool Next(std::vector<uint8_t>& frame);

  private:
    class Reader;
    bool OpenNext();

    const std::string source_;
    const bool repeat_;
    std::vector<std::vector<std::string>> inputs_;
    std::size_t next_ = 0;
    bool delivered_ = false;  // a frame came since the last start from the beginning
    std::unique_ptr<Reader> reader_;
};

}  // namespace frames
