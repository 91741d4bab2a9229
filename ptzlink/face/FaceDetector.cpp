/*
 * Runs a census cascade over a pyramid of scaled copies of each frame and turns the accepted
 * windows into tracks. The constructor does all the sizing: it settles the order of the features,
 * builds the pyramid from it, then allocates buffers that every level shares and overwrites in
 * turn. For a frame that is not skipped, control goes from grey conversion through resampling,
 * census codes and window scanning at each level, then to grouping and the track update. Scanning
 * takes one of two routes, depending on whether the model has negative costs. A full hit list ends
 * the scan early, and the hits found so far are still grouped.
 */
#include "ptzlink/face/FaceDetector.h"

#include <algorithm>

#include "ptzlink/face/FacePipeline.h"

namespace ptz {

// At 25 fps the base interval is 3, so mode 1 gives 6 and mode 3 gives 1 by integer division. At 5
// fps mode 3 gives 0, which works like 1 because Scan has already raised its counter to 1 when it
// compares.
int FrameIntervalFor(int mode, int frameRate) {
    int interval = frameRate <= 5 ? 1 : frameRate <= 15 ? 2 : frameRate <= 30 ? 3 : 4;
    if (mode == 1) interval *= 2;
    if (mode == 3) interval /= 2;
    return interval;
}

FaceDetector::FaceDetector(const DetectorParams& params) : FaceDetector(params, DefaultCascade()) {}

FaceDetector::FaceDetector(const DetectorParams& params, const CascadeModel& model)
    : model_(model), width_(params.width), height_(params.height), grayInput_(params.grayInput != 0) {
    nonNegativeCosts_ = HasNonNegativeCosts(model_);
    // Reordering must come before BuildPyramid and the lookup table: the level offsets follow the
    // feature order, and the lookups keep pointers into the cost tables of model_. Replacing
    // model_ or resizing its costs later would leave both stale.
    if (nonNegativeCosts_) model_ = OrderForEarlyStop(model_);
    frameInterval_ = FrameIntervalFor(params.mode, params.frameRate);
    const int largest = BuildPyramid(width_, height_, params.minFace, params.maxFace, model_, levels_);
    scaled_.assign(static_cast<size_t>(largest), 0);
    census_.assign(static_cast<size_t>(largest), 0);
    size_t widest = 0;
    for (const ScaleLevel& l : levels_) widest = std::max(widest, static_cast<size_t>(l.scaledWidth));
    // The dense first stages write up to sixteen entries past the last window.
    candidates_.assign(widest + 16, 0);
    sums_.assign(widest + 16, 0);
    levelWindows_.assign(static_cast<size_t>(largest), 0);
    levelSums_.assign(static_cast<size_t>(largest), 0);
    lookups_.resize(levels_.size() * CascadeModel::kFeatureCount);
    for (size_t l = 0; l < levels_.size(); ++l) {
        for (int f = 0; f < CascadeModel::kFeatureCount; ++f)
            lookups_[l * CascadeModel::kFeatureCount + f] =
                FeatureLookup{model_.Table(f), levels_[l].offsets[f]};
    }
    UsePixelPath(BestPixelPath());
    // For an unusable size grey_ stays empty and no region is added; Scan takes the empty buffer
    // as the sign to fail.
    if (ValidFrameSize(width_, height_)) {
        grey_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        AddDefaultRegion(0, 0, width_ - 1, height_ - 1);
    }
}

// The path and the kernel table change together, so the image steps and the row kernel of a scan
// belong to the same path.
bool FaceDetector::UsePixelPath(PixelPath path) {
    if (!PixelPathSupported(path)) return false;
    path_ = path;
    kernels_ = &KernelsFor(path);
    return true;
}

// Corners are inclusive and are pulled into the frame, so in a 320-pixel-wide frame an x1 of 400
// becomes 319. A region beyond the capacity is dropped silently.
void FaceDetector::AddDefaultRegion(int x0, int y0, int x1, int y1) {
    if (regionCount_ >= kMaxRegions || defaultRegionCount_ >= kMaxRegions) return;
    auto clampX = [this](int v) { return std::min(std::max(v, 0), width_ - 1); };
    auto clampY = [this](int v) { return std::min(std::max(v, 0), height_ - 1); };
    defaultRegions_[defaultRegionCount_++] = SearchRegion{clampX(x0), clampY(y0), clampX(x1), clampY(y1)};
}

bool FaceDetector::Detect(const unsigned char* frame) {
    if (frame == nullptr) return false;
    frameCounter_ += 1;
    // The counter also advances on skipped frames, so the tracks see gaps that match the frame
    // interval. It goes from 0xFFFFFFFE back to 1, and the tracks are never handed 0 or
    // 0xFFFFFFFF.
    if (frameCounter_ == 0xFFFFFFFFu) frameCounter_ = 1;
    regions_ = defaultRegions_;
    regionCount_ = defaultRegionCount_;
    if (Scan(frame) != ScanResult::kDone) return false;
    tracks_.Update(groups_.data(), groupCount_, frameCounter_);
    return true;
}

FaceDetector::ScanResult FaceDetector::Scan(const unsigned char* frame) {
    // With an interval of 3, the first two frames are skipped and the third is scanned. The reset
    // comes before the conversion, so a failed frame also uses up its turn. Hits and groups of the
    // last scan stay readable while frames are skipped.
    intervalCounter_ += 1;
    if (intervalCounter_ < frameInterval_) return ScanResult::kSkipped;
    intervalCounter_ = 0;
    if (grey_.empty() || !ConvertToGrey(frame, width_, height_, grayInput_, grey_.data(), path_))
        return ScanResult::kFailed;
    hitCount_ = 0;
    for (const ScaleLevel& level : levels_) {
        if (!ScanLevel(level)) break;
    }
    groupCount_ = GroupHits(hits_.data(), hitCount_, groups_.data());
    return ScanResult::kDone;
}

// The level must be an element of levels_ itself, not a copy, because its address gives the index
// of its block of lookups.
bool FaceDetector::ScanLevel(const ScaleLevel& level) {
    const int sw = level.scaledWidth;
    Resample(grey_.data(), width_, height_, level, scaled_.data(), path_);
    // Border codes are not written and may be left over from another level. Feature positions
    // 1..20 in a window of 22 keep a window that lies inside the image from reading them.
    CensusTransform(scaled_.data(), sw, level.scaledHeight, census_.data(), path_);
    const int* offsets = level.offsets.data();
    const FeatureLookup* lookups =
        lookups_.data() + static_cast<size_t>(&level - levels_.data()) * CascadeModel::kFeatureCount;
    // The first stage (two features) rejects most windows: its lookups are done here first.
    const int16_t* table0 = model_.Table(0);
    const int16_t* table1 = model_.Table(1);
    const int offset0 = offsets[0], offset1 = offsets[1];
    const int32_t threshold0 = model_.thresholds[0];
    for (int r = 0; r < regionCount_; ++r) {
        const SearchRegion& region = regions_[r];
        // Regions are in frame pixels; down is a factor with 10 fraction bits, so 1024 means
        // unchanged size. With down at 512, a y1 of 239 maps to 119 and yEnd is 97, the last top
        // row scanned, whose window covers rows 97 to 118.
        const int yBegin = (region.y0 * level.down) >> 10;
        const int yEnd = ((region.y1 * level.down) >> 10) - CascadeModel::kWindow;
        const int xBegin = (region.x0 * level.down) >> 10;
        const int xEnd = ((region.x1 * level.down) >> 10) - CascadeModel::kWindow;
        // Early stopping is valid only without negative costs. Otherwise a partial sum of 7100
        // against a threshold of 7000 could still fall to 6900 with a later cost of -200, and the
        // window would be lost wrongly.
        if (nonNegativeCosts_) {
            if (!ScanRegionEarlyStop(level, lookups, xBegin, xEnd, yBegin, yEnd)) return false;
            continue;
        }
        for (int y = yBegin; y <= yEnd; ++y) {
            const uint16_t* row = census_.data() + static_cast<size_t>(y) * sw;
            for (int x = xBegin; x <= xEnd; ++x) {
                const uint16_t* window = row + x;
                if (table0[window[offset0]] + table1[window[offset1]] > threshold0) continue;
                int32_t score = 0;
                if (EvaluateWindow(model_, window, offsets, score, nonNegativeCosts_) !=
                    CascadeModel::kStageCount) {
                    continue;
                }
                if (!AddHit(level, x, y, score)) return false;
            }
        }
    }
    return true;
}

bool FaceDetector::ScanRegionEarlyStop(const ScaleLevel& level, const FeatureLookup* lookups, int xBegin,
                                       int xEnd, int yBegin, int yEnd) {
    // A region narrower or lower than a window at this scale has nothing to scan, and the row
    // kernel is not called with an empty range.
    if (xEnd < xBegin || yEnd < yBegin) return true;
    const int sw = level.scaledWidth;
    const uint16_t* census = census_.data();
    int* cand = candidates_.data();
    int32_t* sums = sums_.data();
    const int first1 = model_.FirstFeature(1);
    const int end1 = first1 + model_.featureCounts[1];
    const int32_t threshold1 = model_.thresholds[1];
    DenseStages dense;
    // The kernel takes the leading stage-1 features and ChunkedStage finishes the rest from the
    // sums it leaves. The tables are filled from index 0, so the two stage-0 features come first
    // and stage 1 starts at index 2.
    dense.stage1Count = std::min(kernels_->denseStage1, model_.featureCounts[1]);
    for (int k = 0; k < 2 + dense.stage1Count; ++k) {
        dense.tables[k] = lookups[k].table;
        dense.offsets[k] = lookups[k].offset;
    }
    dense.threshold0 = model_.thresholds[0];
    dense.threshold1 = threshold1;
    // Stages 0 and 1 row by row: their tables (22 of them) stay in the first-level cache along
    // with the rows of census codes that a row of windows reads. Stage 0 and the first stage-1
    // features run for every window of the row; a window whose partial stage-1 sum is already over
    // the threshold is dropped (costs are non-negative, so its full sum would be too).
    int total = 0;
    int* survivors = levelWindows_.data();
    for (int y = yBegin; y <= yEnd; ++y) {
        const uint16_t* row = census + static_cast<size_t>(y) * sw;
        int n = kernels_->firstStages(row, xBegin, xEnd, dense, cand, sums);
        n = ChunkedStage(lookups, first1 + dense.stage1Count, end1, threshold1, row, n, cand, sums);
        // Columns become indices into the whole census buffer, so windows of different rows can
        // share one list. With sw 160, column 12 of row 3 becomes 492, and the remainder and
        // quotient by 160 give 12 and 3 back for the hit.
        for (int i = 0; i < n; ++i) survivors[total + i] = y * sw + cand[i];
        total += n;
    }
    // Stages 2 and 3 over all survivors of the region at once, a few features at a time, so that
    // each table is read from memory once per level rather than once per row. The survivors stay
    // in scan order, so the hits come in the same order as window by window.
    int32_t* levelSums = levelSums_.data();
    for (int s = 2; s < CascadeModel::kStageCount && total > 0; ++s) {
        const int first = model_.FirstFeature(s);
        // Each stage is judged on its own sum, so nothing carries over from the stage before.
        std::fill_n(levelSums, total, 0);
        total = ChunkedStage(lookups, first, first + model_.featureCounts[s], model_.thresholds[s], census,
                             total, survivors, levelSums);
    }
    const int32_t threshold3 = model_.thresholds[CascadeModel::kStageCount - 1];
    for (int i = 0; i < total; ++i) {
        // Survivors have a sum at or below the threshold, so a hit's score is zero or negative:
        // 23500 against 24000 gives -500.
        if (!AddHit(level, survivors[i] % sw, survivors[i] / sw, levelSums[i] - threshold3)) return false;
    }
    return true;
}

// Compacts cand and sums in place. Every entry is written at m, but m moves on only when the
// window is kept, so a dropped one is overwritten by the next. As m never passes i, no unread
// entry is lost: dropping the middle of 4, 7, 9 leaves 4, 9 and returns 2. A sum equal to the
// threshold is kept.
int FaceDetector::ChunkedStage(const FeatureLookup* lookups, int first, int end, int32_t threshold,
                               const uint16_t* census, int n, int* cand, int32_t* sums) {
    constexpr int kChunk = 4;
    for (int f = first; f < end && n > 0; f += kChunk) {
        int m = 0;
        if (f + kChunk <= end) {
            const FeatureLookup l0 = lookups[f], l1 = lookups[f + 1], l2 = lookups[f + 2],
                                l3 = lookups[f + 3];
            for (int i = 0; i < n; ++i) {
                const int x = cand[i];
                const uint16_t* w = census + x;
                const int32_t s = sums[i] + l0.table[w[l0.offset]] + l1.table[w[l1.offset]] +
                                  l2.table[w[l2.offset]] + l3.table[w[l3.offset]];
                cand[m] = x;
                sums[m] = s;
                m += static_cast<int>(s <= threshold);
            }
        } else {
            // Handles the tail when fewer than four features remain: 318 features make 79 full
            // chunks and a tail of 2.
            for (int i = 0; i < n; ++i) {
                const int x = cand[i];
                const uint16_t* w = census + x;
                int32_t s = sums[i];
                for (int g = f; g < end; ++g) s += lookups[g].table[w[lookups[g].offset]];
                cand[m] = x;
                sums[m] = s;
                m += static_cast<int>(s <= threshold);
            }
        }
        n = m;
    }
    return n;
}

// There must be a free slot on entry. The hit that fills the list is still stored, and the false
// result has to stop all the scanning loops, or the next call would write past the array.
bool FaceDetector::AddHit(const ScaleLevel& level, int x, int y, int32_t score) {
    FaceHit& h = hits_[hitCount_++];
    // Maps back to frame pixels with the same 10 fraction bits. For x 10, up 2048 and a window of
    // 44, x0 is 20, x1 is 64 and the centre is 42.
    const int x0 = (x * level.up) >> 10;
    const int y0 = (y * level.up) >> 10;
    h.x0 = static_cast<int16_t>(x0);
    h.y0 = static_cast<int16_t>(y0);
    h.x1 = static_cast<int16_t>(x0 + level.window);
    h.y1 = static_cast<int16_t>(y0 + level.window);
    h.cx = static_cast<int16_t>((h.x0 + h.x1) >> 1);
    h.cy = static_cast<int16_t>((h.y0 + h.y1) >> 1);
    h.size = level.window;
    h.score = score;
    return hitCount_ < kMaxHits;
}

}  // namespace ptz
