/*
 * Turns a camera frame stored bottom row first, in blue-green-red order, into a top-down RGB
 * picture and draws the tracking marks over it: the dashed dead zone, the face box and the caption
 * lines. The conversion has to come first, because the marks use top-down coordinates and
 * overwrite the copied pixels. Boxes, crosses and text all end in one pixel writer that drops
 * points outside the picture, so marks may run over the edges. Pictures can also be loaded from
 * image files and saved as PNG.
 */
#include "FrameMarks.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>

#include "TrackingPicture.h"

namespace showcase {
namespace {

struct Colour {
    uint8_t r, g, b;
};

void Dot(camsim::SceneImage& p, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    uint8_t* d = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
}

// Both corners are inclusive. Dashes follow the absolute coordinate, 0 to 3 drawn and 4 to 7
// skipped, so those on opposite sides line up.
void Box(camsim::SceneImage& p, int x0, int y0, int x1, int y1, Colour c, bool dashed = false) {
    for (int x = x0; x <= x1; ++x)
        if (!dashed || (x / 4) % 2 == 0) {
            Dot(p, x, y0, c);
            Dot(p, x, y1, c);
        }
    for (int y = y0; y <= y1; ++y)
        if (!dashed || (y / 4) % 2 == 0) {
            Dot(p, x0, y, c);
            Dot(p, x1, y, c);
        }
}

// The right and bottom edges are exclusive, unlike in Box: x from 2 to 5 paints columns 2, 3 and
// 4. Clamping first keeps the loops within the picture however large the rectangle is.
void Fill(camsim::SceneImage& p, int x0, int y0, int x1, int y1, Colour c) {
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) Dot(p, x, y, c);
}

// Text of the bitmap font, with a dark shadow so that it reads on any background.
void Text(camsim::SceneImage& p, int x, int y, const std::string& text, Colour c) {
    // Reserves 1024 bytes per character, room for 16 quads of 64 bytes, plus one character's worth
    // so that empty text still has a buffer.
    std::vector<char> buffer(64 * 4 * 4 * (text.size() + 1));
    std::string copy = text;
    int quads =
        stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
    // The shadow goes first, one pixel right and down, so that the second pass paints the letters
    // over it.
    for (int pass = 0; pass < 2; ++pass) {
        int dx = pass == 0 ? 1 : 0;
        Colour colour = pass == 0 ? Colour{0, 0, 0} : c;
        for (int q = 0; q < quads; ++q) {
            // Each quad is four vertices of (x, y, z, colour) = 16 bytes; corners 0 and 2 span it.
            const float* v0 = reinterpret_cast<const float*>(buffer.data() + q * 64);
            const float* v2 = reinterpret_cast<const float*>(buffer.data() + q * 64 + 32);
            Fill(p, x + dx + static_cast<int>(v0[0]), y + dx + static_cast<int>(v0[1]),
                 x + dx + static_cast<int>(v2[0]), y + dx + static_cast<int>(v2[1]), colour);
        }
    }
}

}  // namespace

camsim::SceneImage MarkFrame(const std::vector<uint8_t>& frame, int width, int height,
                             const FrameCaption& caption) {
    camsim::SceneImage p{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    // A frame too short for the given size yields a black picture without marks, which keeps the
    // copy below from reading past its end.
    if (frame.size() < p.rgb.size()) return p;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // Rows are taken as tightly packed. At height 288, picture row 0 reads source row 287.
            const uint8_t* s = &frame[(static_cast<std::size_t>(height - 1 - r) * width + c) * 3];
            uint8_t* d = &p.rgb[(static_cast<std::size_t>(r) * width + c) * 3];
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    const int cx = kTrackingCentreX, cy = kTrackingCentreY, zone = kTrackingDeadZone;
    if (caption.deadZone) {
        Box(p, cx - zone, cy - zone, cx + zone, cy + zone, {255, 220, 0}, true);
        for (int d = -6; d <= 6; ++d) {
            Dot(p, cx + d, cy, {255, 220, 0});
            Dot(p, cx, cy + d, {255, 220, 0});
        }
    }
    if (caption.hasFace) {
        Box(p, caption.x, caption.y, caption.right, caption.bottom, {40, 255, 40});
        // A second box one pixel further in makes the outline two pixels thick.
        Box(p, caption.x + 1, caption.y + 1, caption.right - 1, caption.bottom - 1, {40, 255, 40});
        int fx = (caption.x + caption.right) / 2, fy = (caption.y + caption.bottom) / 2;
        for (int d = -3; d <= 3; ++d) {
            Dot(p, fx + d, fy, {40, 255, 40});
            Dot(p, fx, fy + d, {40, 255, 40});
        }
    }
    int y = 4;
    for (const std::string& line : caption.lines) {
        Text(p, 4, y, line, {255, 255, 255});
        y += 10;
    }
    return p;
}

camsim::SceneImage ReadPicture(const std::string& path) {
    camsim::SceneImage picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    // The size fields may have been touched by the failed load, so a fresh empty picture is
    // returned instead.
    if (data == nullptr) return camsim::SceneImage{};
    // The requested 3 makes stb deliver RGB whatever the file holds, hence three bytes per pixel
    // here. The pixels are copied because stb's buffer must be released separately.
    picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return picture;
}

// Expects width * height * 3 bytes in rgb without row padding, as the stride is width * 3. An
// empty picture is refused before anything is written.
bool WritePng(const std::string& path, const camsim::SceneImage& picture) {
    if (picture.width <= 0 || picture.height <= 0) return false;
    return stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}

}  // namespace showcase
