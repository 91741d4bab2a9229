// FrameMarks: draws what the tracker saw onto a frame for people to look at: the reported face
// box, the dead zone around the picture centre, the centre cross and a caption (camera position,
// frame number, move). Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ptzlink/tools/camsim/SceneCamera.h"

namespace showcase {

struct FrameCaption {
    bool deadZone = true;  // the dead zone and the centre cross
    bool hasFace = false;
    int x = 0, y = 0, right = 0, bottom = 0;  // reported face box
    std::vector<std::string> lines;           // caption text, top left
};

// The frame (24-bit blue-green-red, bottom row first, width x height) as a top-down RGB picture
// with the marks drawn in.
camsim::SceneImage MarkFrame(const std::vector<uint8_t>& frame, int width, int height,
                             const FrameCaption& caption);

// Reads a picture file (PNG, ...) as top-down RGB; an empty picture on failure.
camsim::SceneImage ReadPicture(const std::string& path);

// Writes a picture as a PNG file; false on failure.
bool WritePng(const std::string& path, const camsim::SceneImage& picture);

}  // namespace showcase
