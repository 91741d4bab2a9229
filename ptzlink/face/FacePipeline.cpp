/*
 * Takes a frame from raw pixels to cascade decisions: grey conversion, a resampled image per
 * pyramid level, census codes for that image, then the evaluation of single windows. BuildPyramid
 * has to come before the last three steps, because its levels hold the source maps that Resample
 * reads and the feature offsets that EvaluateWindow adds to a census pointer. The row loops come
 * from KernelsFor(path); the functions here walk the rows, deal with the image edges and keep no
 * state between calls.
 */
#include "ptzlink/face/FacePipeline.h"

#include <algorithm>
#include <cstring>

#include "ptzlink/face/PixelKernels.h"

namespace ptz {
namespace {

DivideBy9Table MakeDivideBy9() {
    DivideBy9Table t{};
    for (int i = 0; i < static_cast<int>(t.size()); ++i) t[i] = i / 9;
    return t;
}

}  // namespace

const DivideBy9Table& DivideBy9() {
    static const DivideBy9Table table = MakeDivideBy9();
    return table;
}

bool ValidFrameSize(int width, int height) {
    return width >= 3 && height >= 3 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}

bool ConvertToGrey(const uint8_t* frame, int width, int height, bool grayInput, uint8_t* grey,
                   PixelPath path) {
    if (frame == nullptr || grey == nullptr || !ValidFrameSize(width, height)) return false;
    const size_t w = static_cast<size_t>(width);
    if (grayInput) {
        std::memcpy(grey, frame, w * static_cast<size_t>(height));
        return true;
    }
    const PixelKernels& k = KernelsFor(path);
    // The kernel is told how many bytes remain from the start of its row to the end of the frame,
    // so it can tell how far a wide load may reach. The largest frame, 4095 x 4095, has 50,307,075
    // bytes, which fits a 32-bit long.
    const long total = static_cast<long>(w) * 3 * height;
    for (int r = 0; r < height; ++r) {
        const long at = static_cast<long>(r) * width * 3;
        // Flips the picture: with a height of 288, input row 0 is written to grey row 287.
        k.greyRow(frame + at, width, total - at, grey + static_cast<size_t>(height - 1 - r) * w);
    }
    return true;
}

int BuildPyramid(int width, int height, int minFace, int maxFace, const CascadeModel& model,
                 std::vector<ScaleLevel>& levels) {
    levels.clear();
    if (!ValidFrameSize(width, height) || minFace < 1 || maxFace < 1) return 0;
    const double W = width;
    const double H = height;
    // A level's 22-pixel window covers minFace frame pixels when the scaled width reaches this
    // limit. For a 352 x 288 frame and faces of 30 to 150, the limit is 258 and the first level is
    // 51 x 42; seven levels follow from widths 51.6, 67.1, 87.2, 113.4, 147.4, 191.7 and 249.2,
    // and the next, 323.9, is over the limit.
    const int limit = (width * CascadeModel::kWindow) / minFace;
    double sw = W * CascadeModel::kWindow / maxFace;
    double sh = H * CascadeModel::kWindow / maxFace;
    int largest = 0;
    while (sw <= limit && static_cast<int>(levels.size()) < kMaxScaleLevels) {
        const int scaledWidth = static_cast<int>(sw);
        const int scaledHeight = static_cast<int>(sh);
        // A level too small for one window is passed over without ending the loop, since later
        // levels are larger; it does not count towards kMaxScaleLevels.
        if (scaledWidth >= CascadeModel::kWindow && scaledHeight >= CascadeModel::kWindow) {
            ScaleLevel l;
            l.scaledWidth = scaledWidth;
            l.scaledHeight = scaledHeight;
            // For width 352 scaled to 51, up is 7067, down is 148 and window is 7067 * 22 >> 10 =
            // 151 frame pixels.
            l.up = static_cast<int>(W * 1024 / scaledWidth);
            l.down = static_cast<int>(scaledWidth * 1024.0 / W);
            l.window = (l.up * CascadeModel::kWindow) >> 10;
            l.offsets.resize(CascadeModel::kFeatureCount);
            for (int f = 0; f < CascadeModel::kFeatureCount; ++f)
                l.offsets[f] = model.y[f] * scaledWidth + model.x[f];
            l.xMap.resize(scaledWidth);
            l.yMap.resize(scaledHeight);
            // Source positions stay below the frame width, so at most 4095 * 16 = 65520 bounds
            // them and they fit 16 bits. With 352 scaled to 51, column 50 maps to 5521: source
            // column 345, fraction 1/16.
            for (int j = 0; j < scaledWidth; ++j)
                l.xMap[j] = static_cast<uint16_t>(j * (W / scaledWidth) * 16);
            for (int j = 0; j < scaledHeight; ++j)
                l.yMap[j] = static_cast<uint16_t>(j * (H / scaledHeight) * 16);
            largest = std::max(largest, scaledWidth * scaledHeight);
            levels.push_back(std::move(l));
        }
        // The untruncated sizes are multiplied, so rounding does not build up from level to level.
        sh *= 1.3;
        sw *= 1.3;
    }
    return largest;
}

void Resample(const uint8_t* grey, int width, int height, const ScaleLevel& level, uint8_t* scaled,
              PixelPath path) {
    const int sw = level.scaledWidth;
    if (width > kMaxFrameSide) {
        // Too wide for the row buffer: each pixel straight from the four neighbours.
        for (int r = 0; r < level.scaledHeight; ++r) {
            const int Y = level.yMap[r];
            const int row = Y >> 4;
            const int fy = Y & 15;
            const uint8_t* top = grey + static_cast<size_t>(row) * width;
            // On the last source row the row below is the row itself, which repeats the edge and
            // keeps the read inside the image.
            const uint8_t* below = row + 1 < height ? top + width : top;
            uint8_t* out = scaled + static_cast<size_t>(r) * sw;
            for (int c = 0; c < sw; ++c) {
                const int X = level.xMap[c];
                const int col = X >> 4;
                const int right = col + 1 < width ? col + 1 : col;
                const int fx = X & 15;
                const int a = top[col], b = top[right], cc = below[col], d = below[right];
                const int t = (b - a) * fx + 16 * a;
                const int bottom = (d - cc) * fx + 16 * cc;
                // Both rows are blends in 0..4080, so the weighted sum is at most 65280 and the
                // shift by 8 removes the two factors of 16.
                out[c] = static_cast<uint8_t>(((bottom - t) * fy + 16 * t) >> 8);
            }
        }
        return;
    }
    // The weights are applied down the columns first, then across: the exact integer sum before
    // the final shift is the same in either order. Every vertical value lies in 0..4080; the extra
    // entry repeats the last column for the right neighbour at the edge.
    const PixelKernels& k = KernelsFor(path);
    int16_t vertical[kMaxFrameSide + 1];
    for (int r = 0; r < level.scaledHeight; ++r) {
        const int Y = level.yMap[r];
        const int row = Y >> 4;
        const uint8_t* top = grey + static_cast<size_t>(row) * width;
        const uint8_t* below = row + 1 < height ? top + width : top;
        k.resampleDown(top, below, Y & 15, width, vertical);
        vertical[width] = vertical[width - 1];
        k.resampleAcross(vertical, level.xMap.data(), sw, scaled + static_cast<size_t>(r) * sw);
    }
}

void CensusTransform(const uint8_t* image, int w, int h, uint16_t* census, PixelPath path) {
    uint16_t columns[kMaxFrameSide];
    // The column buffer has kMaxFrameSide entries, so a wider image must be turned away before a
    // kernel writes to it.
    if (w > kMaxFrameSide) return;
    const PixelKernels& k = KernelsFor(path);
    for (int y = 1; y < h - 1; ++y) {
        const uint8_t* up = image + static_cast<size_t>(y - 1) * w;
        k.censusRow(up, up + w, up + 2 * w, w, columns, census + static_cast<size_t>(y) * w);
    }
}

int EvaluateWindow(const CascadeModel& model, const uint16_t* window, const int* offsets, int32_t& score,
                   bool nonNegativeCosts) {
    const int16_t* table = model.costs.data();
    int f = 0;
    for (int s = 0; s < CascadeModel::kStageCount; ++s) {
        int32_t sum = 0;
        const int end = f + model.featureCounts[s];
        const int32_t threshold = model.thresholds[s];
        if (nonNegativeCosts) {
            for (; f < end; ++f) {
                // Each feature owns kBins consecutive costs, and the census code under the feature
                // picks one of them. The window must lie wholly inside the level, or the offsets
                // lead outside the buffer.
                sum += table[static_cast<size_t>(f) * CascadeModel::kBins + window[offsets[f]]];
                // With no negative cost still to come the sum cannot fall back, so the rejection
                // is certain. Setting the flag for a model with negative costs could reject
                // windows that the full sum accepts.
                if (sum > threshold) break;
            }
        } else {
            for (; f < end; ++f)
                sum += table[static_cast<size_t>(f) * CascadeModel::kBins + window[offsets[f]]];
        }
        score = sum - threshold;
        // A sum equal to the threshold still passes. Stages count from 0, so the index of the
        // rejecting stage is also the number of stages passed.
        if (score > 0) return s;
        f = end;
    }
    return CascadeModel::kStageCount;
}

// Features move only within their stage, because the threshold belongs to the stage. Level offsets
// follow feature order, so BuildPyramid must be given the same reordered model that is later
// evaluated.
CascadeModel OrderForEarlyStop(const CascadeModel& model) {
    CascadeModel out = model;
    for (int s = 0; s < CascadeModel::kStageCount; ++s) {
        const int first = model.FirstFeature(s);
        std::vector<std::pair<int64_t, int>> order;
        for (int f = first; f < first + model.featureCounts[s]; ++f) {
            int64_t sum = 0;
            for (int c = 0; c < CascadeModel::kBins; ++c) sum += model.Table(f)[c];
            // The negated sum makes the ascending sort put the highest cost first, and equal sums
            // fall back to the original index. Every table has kBins entries, so ordering by sum
            // equals ordering by mean.
            order.emplace_back(-sum, f);
        }
        std::stable_sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i) {
            const int to = first + static_cast<int>(i), from = order[i].second;
            out.x[to] = model.x[from];
            out.y[to] = model.y[from];
            std::copy_n(model.Table(from), CascadeModel::kBins, out.Table(to));
        }
    }
    return out;
}

bool HasNonNegativeCosts(const CascadeModel& model) {
    for (int16_t c : model.costs) {
        if (c < 0) return false;
    }
    return true;
}

}  // namespace ptz
