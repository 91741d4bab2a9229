#include "Samples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ptzlink/face/FacePipeline.h"

namespace facekit {

ptz::DetectorParams TrackingParams() {
    return ptz::DetectorParams{3, 352, 288, 0, 15, 30, 150};
}

namespace {

float Uniform(std::mt19937& rng, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// Cuts the largest centred square: a 60 x 40 image gives side 40 from (10, 0). A crop that already
// has the right size is returned unresampled.
GreyImage Normalise(const GreyImage& img) {
    if (img.width == kCropSide && img.height == kCropSide) return img;
    const float side = static_cast<float>(std::min(img.width, img.height));
    return CropSquare(img, (img.width - side) / 2, (img.height - side) / 2, side, kCropSide);
}

// With holdoutEvery 5 the indices 4, 9, 14 and so on are held out; with 1 or less none are, and
// testing that first keeps the modulo from dividing by zero. Indices start at 0 for each source.
void Split(std::vector<GreyImage>& faces, int holdoutEvery, FaceSet& set) {
    for (size_t i = 0; i < faces.size(); ++i) {
        const bool held = holdoutEvery > 1 && static_cast<int>(i % holdoutEvery) == holdoutEvery - 1;
        (held ? set.heldOut : set.train).push_back(Normalise(faces[i]));
    }
}

}  // namespace

bool AddFaces(const std::string& source, int npyFirst, int npyCount, int holdoutEvery, FaceSet& set,
              std::string& error) {
    std::vector<GreyImage> faces;
    // The last colon counts, and only when three numbers follow it, so a path such as C:/faces
    // goes on to the other two forms.
    const size_t colon = source.rfind(':');
    float x = 0, y = 0, size = 0;
    if (colon != std::string::npos &&
        std::sscanf(source.c_str() + colon + 1, "%f,%f,%f", &x, &y, &size) == 3) {
        const GreyImage img = LoadGrey(source.substr(0, colon));
        if (img.Empty()) {
            error = "cannot read " + source.substr(0, colon);
            return false;
        }
        faces.push_back(CropSquare(img, x, y, size, kCropSide));
        for (GreyImage& f : faces) set.train.push_back(f);  // a single cut-out face is never held out
        return true;
    }
    if (source.size() > 4 && source.substr(source.size() - 4) == ".npy") {
        std::vector<GreyImage> all = LoadNpyImages(source, error);
        if (all.empty()) return false;
        // The range is cut to the array: with 100 crops, first 90 and count 20 give 90..99. A
        // first past the end leaves nothing and fails below.
        const int first = std::clamp(npyFirst, 0, static_cast<int>(all.size()));
        const int last =
            npyCount < 0 ? static_cast<int>(all.size()) : std::min<int>(all.size(), first + npyCount);
        faces.assign(all.begin() + first, all.begin() + last);
    } else {
        for (const std::string& path : ListImages(source)) {
            GreyImage img = LoadGrey(path);
            if (!img.Empty()) faces.push_back(std::move(img));
        }
    }
    if (faces.empty()) {
        error = "no faces in " + source;
        return false;
    }
    Split(faces, holdoutEvery, set);
    return true;
}

bool AddCrops(const std::string& npy, int first, int count, std::vector<GreyImage>& out, std::string& error) {
    std::vector<GreyImage> all = LoadNpyImages(npy, error);
    if (all.empty()) return false;
    // Clamped as in AddFaces, but an empty range here adds nothing and still returns true.
    first = std::clamp(first, 0, static_cast<int>(all.size()));
    const int last = count < 0 ? static_cast<int>(all.size()) : std::min<int>(all.size(), first + count);
    for (int i = first; i < last; ++i) out.push_back(Normalise(all[i]));
    return true;
}

std::vector<GreyImage> LoadBackgrounds(const std::vector<std::string>& folders) {
    std::vector<GreyImage> out;
    for (const std::string& folder : folders) {
        for (const std::string& path : ListImages(folder)) {
            GreyImage img = LoadGrey(path);
            if (img.width < 64 || img.height < 64) continue;
            const int longest = std::max(img.width, img.height);
            if (longest > 800) img = Resize(img, img.width * 800 / longest, img.height * 800 / longest);
            out.push_back(std::move(img));
        }
    }
    return out;
}

GreyImage FrameCutter::Next(int width, int height) {
    // There must be at least one image: with none, size() - 1 would wrap round to a huge index.
    // The list is held by reference and must outlive the cutter.
    const GreyImage& img = images_[std::uniform_int_distribution<size_t>(0, images_.size() - 1)(rng_)];
    const float aspect = static_cast<float>(width) / height;
    // Widest cut with the frame's aspect that fits the image: for 800 x 600 and a 352 x 288 frame,
    // 600 * 1.222 = 733 wide. cover then shrinks it, down to 110 at 0.15.
    const float fullW = std::min<float>(img.width, img.height * aspect);
    const float cover = Uniform(rng_, 0.15f, 1.0f);
    const float cw = fullW * cover, ch = cw / aspect;
    const float x0 = Uniform(rng_, 0, img.width - cw), y0 = Uniform(rng_, 0, img.height - ch);
    const bool mirror = rng_() & 1;
    const bool upsideDown = rng_() & 1;
    GreyImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    const float sx = cw / width, sy = ch / height;
    const int taps = std::max(1, static_cast<int>(std::ceil(sx)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int xs = mirror ? width - 1 - x : x;
            const int ys = upsideDown ? height - 1 - y : y;
            float sum = 0;
            for (int j = 0; j < taps; ++j) {
                for (int i = 0; i < taps; ++i) {
                    sum += img.Sample(x0 + (xs + (i + 0.5f) / taps) * sx - 0.5f,
                                      y0 + (ys + (j + 0.5f) / taps) * sy - 0.5f);
                }
            }
            out.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(sum / (taps * taps) + 0.5f);
        }
    }
    return out;
}

Augment RandomAugment(std::mt19937& rng, float maxAngleDeg, float maxNoise, float blurChance, float maxGamma,
                      float maxShade) {
    Augment a;
    a.mirror = rng() & 1;
    a.angle = Uniform(rng, -maxAngleDeg, maxAngleDeg) * 3.14159265f / 180;
    a.noise = Uniform(rng, 0, maxNoise);
    a.blur = Uniform(rng, 0, 1) < blurChance;
    a.gain = Uniform(rng, 0.8f, 1.2f);
    a.bias = Uniform(rng, -15, 15);
    if (maxGamma > 1) a.gamma = std::exp(Uniform(rng, -std::log(maxGamma), std::log(maxGamma)));
    if (maxShade > 0) {
        a.shade = Uniform(rng, 0, maxShade);
        a.shadeAngle = Uniform(rng, -3.14159265f, 3.14159265f);
    }
    return a;
}

void PasteFace(const GreyImage& face, float x, float y, float size, const Augment& a, std::mt19937& rng,
               GreyImage& frame) {
    GreyImage src = face;
    if (a.blur) {
        for (int j = 0; j < face.height; ++j) {
            for (int i = 0; i < face.width; ++i) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += face.At(std::clamp(i + dx, 0, face.width - 1),
                                       std::clamp(j + dy, 0, face.height - 1));
                src.pixels[static_cast<size_t>(j) * face.width + i] = static_cast<uint8_t>(sum / 9);
            }
        }
    }
    std::normal_distribution<float> noise(0, a.noise > 0 ? a.noise : 1);
    const float cx = x + size / 2, cy = y + size / 2;
    const float c = std::cos(a.angle), s = std::sin(a.angle);
    const float reach = size * 0.75f;
    const int xa = std::max(0, static_cast<int>(cx - reach)),
              xb = std::min(frame.width - 1, static_cast<int>(cx + reach));
    const int ya = std::max(0, static_cast<int>(cy - reach)),
              yb = std::min(frame.height - 1, static_cast<int>(cy + reach));
    const float k = static_cast<float>(face.width) / size;
    const float shadeCos = std::cos(a.shadeAngle), shadeSin = std::sin(a.shadeAngle);
    for (int py = ya; py <= yb; ++py) {
        for (int px = xa; px <= xb; ++px) {
            const float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
            // Inverse rotation into the crop.
            float u = (c * dx + s * dy) * k + face.width / 2.0f;
            const float v = (-s * dx + c * dy) * k + face.height / 2.0f;
            if (u < 0 || v < 0 || u >= face.width || v >= face.height) continue;
            if (a.mirror) u = face.width - u;
            float value = src.Sample(u - 0.5f, v - 0.5f);
            if (a.gamma != 1) value = 255.0f * std::pow(value / 255.0f, a.gamma);
            if (a.shade > 0) {
                const float along = (dx * shadeCos + dy * shadeSin) / size + 0.5f;
                value *= 1 - a.shade * std::clamp(along, 0.0f, 1.0f);
            }
            value = value * a.gain + a.bias;
            if (a.noise > 0) value += noise(rng);
            frame.pixels[static_cast<size_t>(py) * frame.width + px] =
                static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
        }
    }
}

bool WindowCodesAt(const GreyImage& frame, float wx, float wy, float window, const ptz::CascadeModel& layout,
                   WindowCodes& codes) {
    constexpr int n = ptz::CascadeModel::kWindow;
    const float step = window / n;
    // The samples span 21 steps, not 22: a window of 44 at wx 2 has step 2 and its last sample at
    // 44, inside a 48-pixel frame. On false, codes is left as it was.
    if (wx < 0 || wy < 0 || wx + step * (n - 1) >= frame.width - 1 ||
        wy + step * (n - 1) >= frame.height - 1) {
        return false;
    }
    ptz::ScaleLevel level;
    level.scaledWidth = level.scaledHeight = n;
    level.xMap.resize(n);
    level.yMap.resize(n);
    for (int i = 0; i < n; ++i) {
        // Positions in sixteenths of a pixel, cut down: 5.3 becomes 84, which is 5.25.
        level.xMap[i] = static_cast<uint16_t>((wx + i * step) * 16);
        level.yMap[i] = static_cast<uint16_t>((wy + i * step) * 16);
    }
    uint8_t scaled[n * n];
    uint16_t census[n * n] = {};
    ptz::Resample(frame.pixels.data(), frame.width, frame.height, level, scaled);
    ptz::CensusTransform(scaled, n, n, census);
    for (int f = 0; f < ptz::CascadeModel::kFeatureCount; ++f)
        codes[f] = census[layout.y[f] * n + layout.x[f]];
    return true;
}

bool RenderPositive(const GreyImage& face, FrameCutter& backgrounds, const ptz::CascadeModel& layout,
                    const RenderOptions& options, WindowCodes& codes) {
    std::mt19937& rng = backgrounds.Rng();
    const float size = std::exp(Uniform(rng, std::log(30.0f), std::log(150.0f)));
    const int side = static_cast<int>(size * 1.6f) + 4;
    GreyImage frame = backgrounds.Next(side, side);
    const float x = (side - size) / 2, y = (side - size) / 2;
    PasteFace(face, x, y, size,
              RandomAugment(rng, options.maxAngle, options.maxNoise, options.blurChance, options.maxGamma,
                            options.maxShade),
              rng, frame);
    // The pyramid steps by 1.3, so the nearest level's window is within a factor 1.14 of the face.
    const float j = std::log(options.scaleJitter);
    const float window = size * std::exp(Uniform(rng, -j, j));
    const float shift = 0.5f * window / ptz::CascadeModel::kWindow + options.shift * size;
    const float wx = x + (size - window) / 2 + Uniform(rng, -shift, shift);
    const float wy = y + (size - window) / 2 + Uniform(rng, -shift, shift);
    return WindowCodesAt(frame, wx, wy, window, layout, codes);
}

std::vector<uint8_t> ToBottomUpColour(const GreyImage& frame) {
    std::vector<uint8_t> out(static_cast<size_t>(frame.width) * frame.height * 3);
    for (int r = 0; r < frame.height; ++r) {
        // Output row 0 takes the last row of the frame. Rows are packed without padding.
        const uint8_t* src = frame.pixels.data() + static_cast<size_t>(frame.height - 1 - r) * frame.width;
        uint8_t* dst = out.data() + static_cast<size_t>(r) * frame.width * 3;
        for (int c = 0; c < frame.width; ++c) dst[3 * c] = dst[3 * c + 1] = dst[3 * c + 2] = src[c];
    }
    return out;
}

}  // namespace facekit
