// TrackCommand: 'ptzctl track'. Frames from a video file, a folder of pictures or a V4L2 webcam
// are decoded by ffmpeg into 352 x 288 colour frames (bottom row first) and handed to
// CameraImageIn, which follows the face and steps the current camera. Each processed frame prints
// the reported face rectangle; with an output folder, annotated frames (face box, dead zone, frame
// number) are written as PNG files.
// Thread-safety: none; runs on the calling thread.
#pragma once

#include <cstdio>
#include <string>

namespace ptzctl {

struct TrackOptions {
    std::string source;     // a video file, a folder of pictures, or /dev/video<N>
    int maxFrames = 0;      // 0: every frame the source has (a webcam: until interrupted)
    std::string outFolder;  // annotated frames go here when not empty
    int every = 1;          // write every n-th annotated frame
};

// True when `source` names something to read frames from (a file, a folder, a video device).
bool TrackSourceExists(const std::string& source);

// Feeds the frames; the library must be initialised with a camera selected. Returns an exit code.
int RunTrack(const TrackOptions& options, std::FILE* out);

}  // namespace ptzctl
