#include "ptzlink/face/FaceDetector.h"

#include <algorithm>

#include "ptzlink/face/FacePipeline.h"

namespace ptz {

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
    if (nonNegativeCosts_) model_ = OrderForEarlyStop(model_);
    frameInterval_ = FrameIntervalFor(params.mode, params.frameRate);
    const int largest = BuildPyramid(width_, height_, params.minFace, params.maxFace, model_, levels_);
    scaled_.assign(static_cast<size_t>(largest), 0);
    census_.assign(static_cast<size_t>(largest), 0);
    if (ValidFrameSize(width_, height_)) {
        grey_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
        AddDefaultRegion(0, 0, width_ - 1, height_ - 1);
    }
}

void FaceDetector::AddDefaultRegion(int x0, int y0, int x1, int y1) {
    if (regionCount_ >= kMaxRegions || defaultRegionCount_ >= kMaxRegions) return;
    auto clampX = [this](int v) { return std::min(std::max(v, 0), width_ - 1); };
    auto clampY = [this](int v) { return std::min(std::max(v, 0), height_ - 1); };
    defaultRegions_[defaultRegionCount_++] = SearchRegion{clampX(x0), clampY(y0), clampX(x1), clampY(y1)};
}

bool FaceDetector::Detect(const unsigned char* frame) {
    if (frame == nullptr) return false;
    frameCounter_ += 1;
    if (frameCounter_ == 0xFFFFFFFFu) frameCounter_ = 1;
    regions_ = defaultRegions_;
    regionCount_ = defaultRegionCount_;
    if (Scan(frame) != ScanResult::kDone) return false;
    tracks_.Update(groups_.data(), groupCount_, frameCounter_);
    return true;
}

FaceDetector::ScanResult FaceDetector::Scan(const unsigned char* frame) {
    intervalCounter_ += 1;
    if (intervalCounter_ < frameInterval_) return ScanResult::kSkipped;
    intervalCounter_ = 0;
    if (grey_.empty() || !ConvertToGrey(frame, width_, height_, grayInput_, grey_.data()))
        return ScanResult::kFailed;
    hitCount_ = 0;
    for (const ScaleLevel& level : levels_) {
        if (!ScanLevel(level)) break;
    }
    groupCount_ = GroupHits(hits_.data(), hitCount_, groups_.data());
    return ScanResult::kDone;
}

bool FaceDetector::ScanLevel(const ScaleLevel& level) {
    const int sw = level.scaledWidth;
    Resample(grey_.data(), width_, height_, level, scaled_.data());
    CensusTransform(scaled_.data(), sw, level.scaledHeight, census_.data());
    const int* offsets = level.offsets.data();
    for (int r = 0; r < regionCount_; ++r) {
        const SearchRegion& region = regions_[r];
        const int yBegin = (region.y0 * level.down) >> 10;
        const int yEnd = ((region.y1 * level.down) >> 10) - CascadeModel::kWindow;
        const int xBegin = (region.x0 * level.down) >> 10;
        const int xEnd = ((region.x1 * level.down) >> 10) - CascadeModel::kWindow;
        // The first stage (two features) rejects most windows: its lookups are done here first.
        const int16_t* table0 = model_.Table(0);
        const int16_t* table1 = model_.Table(1);
        const int offset0 = offsets[0], offset1 = offsets[1];
        const int32_t threshold0 = model_.thresholds[0];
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
                FaceHit& h = hits_[hitCount_++];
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
                if (hitCount_ >= kMaxHits) return false;
            }
        }
    }
    return true;
}

}  // namespace ptz
