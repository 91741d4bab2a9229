/*
 * Pulls decoded frames one by one from a FrameSource and passes each to CameraImageIn, which does
 * the tracking; the code here only counts, prints and draws what comes back. Each frame ends as a
 * face with its offset, as no face, or as not processed, and the totals follow after the loop. A
 * source that does not exist is a usage error, while one that exists but gives no frame is
 * reported as refused.
 */
#include "ptzlink/tools/ptzctl/TrackCommand.h"

#include <Ptzlink.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameMarks.h"
#include "ptzlink/tools/frames/FrameSource.h"
#include "ptzlink/tools/ptzctl/ExitCode.h"

namespace ptzctl {
namespace {

constexpr int kWidth = frames::kFrameWidth;
constexpr int kHeight = frames::kFrameHeight;

}  // namespace

bool TrackSourceExists(const std::string& source) {
    return frames::FrameSourceExists(source);
}

int RunTrack(const TrackOptions& options, std::FILE* out) {
    if (!frames::FrameSourceExists(options.source)) {
        std::fprintf(stderr, "ptzctl: track: no frames in %s\n", options.source.c_str());
        return kExitUsage;
    }
    if (!options.outFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.outFolder, ec);
    }
    int frameNumber = 0, processed = 0, withFace = 0;
    std::vector<uint8_t> frame;
    frames::FrameSource source(options.source);
    // The limit is tested before Next, so a limit of 10 reads ten frames and does not pull an
    // eleventh.
    while ((options.maxFrames == 0 || frameNumber < options.maxFrames) && source.Next(frame)) {
        int x = 0, y = 0, right = 0, bottom = 0;
        int result = CameraImageIn(frame.data(), &x, &y, &right, &bottom);
        // A face needs a rectangle of positive width and height; the zeros set above count as no
        // face when the call leaves them alone.
        bool face = result == CAMERA_IMAGE_DONE && right > x && bottom > y;
        if (result == CAMERA_IMAGE_DONE) ++processed;
        if (face) {
            ++withFace;
            // The vertical difference is reversed so that up is positive: the rectangle 256 24 336
            // 104 has its centre at 296, 64 and gives offset +120 +80.
            int cx = (x + right) / 2, cy = (y + bottom) / 2;
            std::fprintf(out, "frame %d: face %d %d %d %d, offset %+d %+d\n", frameNumber, x, y, right,
                         bottom, cx - kWidth / 2, kHeight / 2 - cy);
        } else {
            std::fprintf(out, "frame %d: %s\n", frameNumber,
                         result == CAMERA_IMAGE_DONE ? "no face" : "not processed");
        }
        // The max keeps an interval of 0 from dividing by zero. With 5, frames 0, 5 and 10 are
        // written.
        if (!options.outFolder.empty() && frameNumber % std::max(1, options.every) == 0) {
            showcase::FrameCaption caption;
            caption.hasFace = face;
            caption.x = x;
            caption.y = y;
            caption.right = right;
            caption.bottom = bottom;
            caption.lines.push_back("frame " + std::to_string(frameNumber));
            char name[32];
            std::snprintf(name, sizeof name, "/track%05d.png", frameNumber);
            showcase::WritePng(options.outFolder + name,
                               showcase::MarkFrame(frame, kWidth, kHeight, caption));
        }
        ++frameNumber;
    }
    std::fprintf(out, "%d frames, %d processed, %d with a face\n", frameNumber, processed, withFace);
    if (frameNumber == 0) {
        std::fprintf(stderr, "ptzctl: track: ffmpeg delivered no frame from %s\n", options.source.c_str());
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace ptzctl
