// ptz-detect: runs the face detector at the tracking parameters on image files or the frames of a
// video (decoded by ffmpeg) and writes annotated PNG frames with the hit and track rectangles.
#include <stb/stb_image_resize.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GreyImage.h"
#include "ptzlink/face/FaceDetector.h"

namespace {

constexpr int kW = 352, kH = 288;

// Both corners are inclusive and the thickness grows inwards: with y0 = 10, y1 = 20 and thickness
// 2, the horizontal edges fill rows 10, 11, 19 and 20.
void DrawRect(std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1, const uint8_t colour[3],
              int thickness) {
    auto put = [&](int x, int y) {
        // Clipping each pixel lets a rectangle reach past the picture; only the part inside is
        // drawn and nothing is written outside the buffer.
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kW + x) * 3;
        p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
    };
    for (int t = 0; t < thickness; ++t) {
        for (int x = x0; x <= x1; ++x) put(x, y0 + t), put(x, y1 - t);
        for (int y = y0; y <= y1; ++y) put(x0 + t, y), put(x1 - t, y);
    }
}

// Runs one 352 x 288 RGB frame (top row first) and writes it annotated.
bool ProcessFrame(ptz::FaceDetector& detector, std::vector<uint8_t> rgb, const std::string& name,
                  const std::string& outDir, bool drawHits) {
    // The detector gets a copy with the rows reversed, row 0 taken from row 287, while the drawing
    // and the PNG keep the top-first original. The channel order stays as it is. The frame itself
    // comes in by value, so drawing on it leaves the caller's buffer alone.
    std::vector<uint8_t> bottomUp(rgb.size());
    for (int r = 0; r < kH; ++r) {
        std::copy_n(rgb.data() + static_cast<size_t>(kH - 1 - r) * kW * 3, kW * 3,
                    bottomUp.data() + static_cast<size_t>(r) * kW * 3);
    }
    const bool processed = detector.Detect(bottomUp.data());
    const uint8_t hitColour[3] = {255, 220, 0}, trackColour[3] = {0, 255, 0}, oldest[3] = {255, 0, 0};
    // Hits are drawn before the tracks, so a track's thicker outline stays visible where the two
    // overlap.
    if (processed && drawHits) {
        for (int i = 0; i < detector.HitCount(); ++i) {
            const ptz::FaceHit& h = detector.Hit(i);
            DrawRect(rgb, h.x0, h.y0, h.x1, h.y1, hitColour, 1);
        }
    }
    std::printf("%s:", name.c_str());
    // Tracks are listed and drawn even when Detect returned false; the line then ends in
    // "(skipped)" and shows whatever tracks the detector still holds. Index 0 gets its own colour.
    for (int i = 0; i < detector.TrackCount(); ++i) {
        const ptz::FaceTrack* t = detector.Track(i);
        DrawRect(rgb, t->rect.x0, t->rect.y0, t->rect.x1, t->rect.y1, i == 0 ? oldest : trackColour, 2);
        std::printf(" track(%d,%d,%d,%d hits=%d)", t->rect.x0, t->rect.y0, t->rect.x1, t->rect.y1, t->hits);
    }
    std::printf("%s\n", processed ? "" : " (skipped)");
    const std::string path = (std::filesystem::path(outDir) / (name + ".png")).string();
    if (!facekit::WritePngRgb(path, kW, kH, rgb)) {
        std::fprintf(stderr, "ptz-detect: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Only the extension decides, compared as written; the file is not opened. Every other name goes
// to the image loader.
bool IsVideo(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext == ".avi" || ext == ".mp4" || ext == ".mkv" || ext == ".webm" || ext == ".mov" ||
           ext == ".mpg";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs the face detector on images or a video and writes annotated PNG frames"};
    std::vector<std::string> inputs;
    std::string outDir = "detect-out", model;
    bool drawHits = false;
    int maxFrames = 0;
    app.add_option("inputs", inputs, "image files or videos; each is scaled to 352 x 288")->required();
    app.add_option("-o,--out-dir", outDir, "folder for the annotated frames");
    app.add_option("--model", model, "table file to load instead of the compiled-in model");
    app.add_flag("--hits", drawHits, "also draw every accepted window (yellow)");
    app.add_option("--max-frames", maxFrames, "stop a video after this many frames (0: all)");
    CLI11_PARSE(app, argc, argv);

    // The compiled-in model is the starting value, and a table file replaces it only on request. A
    // table that fails to load ends the program before the output folder is created or any input
    // is read.
    ptz::CascadeModel cascade = ptz::DefaultCascade();
    if (!model.empty()) {
        const ptz::CascadeError e = ptz::LoadCascadeFile(model, cascade);
        if (e != ptz::CascadeError::kOk) {
            std::fprintf(stderr, "ptz-detect: %s: %s\n", model.c_str(), ptz::CascadeErrorText(e));
            return 1;
        }
    }
    std::error_code ec;
    // The error code is not examined here: if the folder cannot be made, writing the first PNG
    // fails and reports the path.
    std::filesystem::create_directories(outDir, ec);
    // The parameters of the auto-tracking use: every frame of a 15 fps source, faces of 30..150 px.
    ptz::FaceDetector detector(ptz::DetectorParams{3, kW, kH, 0, 15, 30, 150}, cascade);
    // One detector serves all inputs in command-line order, so any state it keeps between calls
    // carries over from one file to the next.
    for (const std::string& input : inputs) {
        const std::string stem = std::filesystem::path(input).stem().string();
        if (IsVideo(input)) {
            const std::string cmd =
                "ffmpeg -nostdin -loglevel error -i '" + input + "' -vf scale=" + std::to_string(kW) + ":" +
                std::to_string(kH) +
                (maxFrames > 0 ? " -frames:v " + std::to_string(maxFrames) : std::string()) +
                " -f rawvideo -pix_fmt rgb24 -";
            std::FILE* pipe = popen(cmd.c_str(), "r");
            if (pipe == nullptr) {
                std::fprintf(stderr, "ptz-detect: cannot run ffmpeg\n");
                return 1;
            }
            // The buffer is exactly one RGB frame, 352 * 288 * 3 = 304128 bytes, matching the size
            // and pixel format asked of ffmpeg. Any other size would shift each following frame.
            std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);
            int n = 0;
            // A short read means the stream has ended, so an incomplete last frame is never
            // processed. With a limit of 5, frames 0 to 4 pass the test.
            while (std::fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size() &&
                   (maxFrames == 0 || n < maxFrames)) {
                char name[64];
                // The counter is zero-padded to five digits so that the files sort in frame order:
                // clip.mp4 gives clip-00000.png, then clip-00001.png. It starts from 0 for each
                // video.
                std::snprintf(name, sizeof name, "%s-%05d", stem.c_str(), n++);
                if (!ProcessFrame(detector, rgb, name, outDir, drawHits)) break;
            }
            pclose(pipe);
            continue;
        }
        int w = 0, h = 0;
        const std::vector<uint8_t> src = facekit::LoadRgb(input, w, h);
        if (src.empty()) {
            std::fprintf(stderr, "ptz-detect: cannot read %s\n", input.c_str());
            return 1;
        }
        std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);
        // The zero strides tell stb that the rows are tightly packed. The picture is stretched to
        // 352 x 288 without keeping its aspect ratio, so a square image comes out wider than it is
        // high.
        stbir_resize_uint8(src.data(), w, h, 0, rgb.data(), kW, kH, 0, 3);
        if (!ProcessFrame(detector, rgb, stem, outDir, drawHits)) return 1;
    }
    return 0;
}
