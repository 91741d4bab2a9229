// FaceDetector: finds faces in video frames with a four-stage census cascade over a scale pyramid
// and follows them as tracks from frame to frame.
//
// Thread-safety: none. One thread at a time calls Detect and reads the tracks. All memory is
// allocated at construction; Detect allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ptzlink/face/CascadeModel.h"
#include "ptzlink/face/FaceTypes.h"
#include "ptzlink/face/HitGrouping.h"
#include "ptzlink/face/PixelKernels.h"
#include "ptzlink/face/TrackList.h"

namespace ptz {

constexpr int kMaxRegions = 20;

struct SearchRegion {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class FaceDetector {
  public:
    // Builds the detector with the model compiled into the library.
    explicit FaceDetector(const DetectorParams& params);
    // Builds the detector with a model of the caller's (copied), e.g. a table file loaded at run time.
    FaceDetector(const DetectorParams& params, const CascadeModel& model);

    FaceDetector(const FaceDetector&) = delete;
    FaceDetector& operator=(const FaceDetector&) = delete;

    // Processes one frame of width * height pixels in the format of the parameters (24-bit colour
    // bottom row first, or 8-bit grey top row first); the caller guarantees the frame's size.
    // False for a null frame (nothing changes), a frame skipped by the frame interval (tracks
    // unchanged) or a frame size the detector cannot process; true when the frame was scanned and
    // the tracks were updated.
    bool Detect(const unsigned char* frame);

    // Number of tracks in the list.
    int TrackCount() const { return tracks_.Count(); }
    // The i-th track (0 is the oldest surviving face), or null when i is outside 0..TrackCount()-1.
    const FaceTrack* Track(int i) const { return tracks_.At(i); }

    // Inspection of the last processed frame and of the construction results.
    int FrameInterval() const { return frameInterval_; }
    uint32_t FrameCounter() const { return frameCounter_; }
    int LevelCount() const { return static_cast<int>(levels_.size()); }
    const ScaleLevel& Level(int i) const { return levels_[i]; }
    int HitCount() const { return hitCount_; }
    const FaceHit& Hit(int i) const { return hits_[i]; }
    int GroupCount() const { return groupCount_; }
    const FaceHit& Group(int i) const { return groups_[i]; }
    int RegionCount() const { return defaultRegionCount_; }
    const SearchRegion& Region(int i) const { return defaultRegions_[i]; }
    const uint8_t* Grey() const { return grey_.data(); }

    // The pixel loops in use (the fastest the processor supports unless changed). Every path gives
    // the same results; UsePixelPath returns false and changes nothing for an unsupported one.
    PixelPath Path() const { return path_; }
    bool UsePixelPath(PixelPath path);

  private:
    enum class ScanResult { kDone, kSkipped, kFailed };
    // A feature's cost table and its census offset at one level.
    struct FeatureLookup {
        const int16_t* table;
        int offset;
    };

    void AddDefaultRegion(int x0, int y0, int x1, int y1);
    ScanResult Scan(const unsigned char* frame);
    // Scans one level; returns false once the hit list is full.
    bool ScanLevel(const ScaleLevel& level);
    // Scans the windows (xBegin..xEnd, yBegin..yEnd) of the level's census buffer with early stops:
    // stages 0 and 1 row by row, then stages 2 and 3 over all the survivors of the region. Returns
    // false once the hit list is full.
    bool ScanRegionEarlyStop(const ScaleLevel& level, const FeatureLookup* lookups, int xBegin, int xEnd,
                             int yBegin, int yEnd);
    // Features first..end-1 of one stage over the n windows cand[0..n) (census offsets from
    // `census`), whose partial sums so far are in `sums`, in chunks; windows whose sum passes
    // `threshold` are dropped (order kept). Returns the number left.
    static int ChunkedStage(const FeatureLookup* lookups, int first, int end, int32_t threshold,
                            const uint16_t* census, int n, int* cand, int32_t* sums);
    // Stores the hit of window (x, y) of `level`; returns false when the hit list is now full.
    bool AddHit(const ScaleLevel& level, int x, int y, int32_t score);

    CascadeModel model_;             // features may be reordered within a stage (same sums)
    bool nonNegativeCosts_ = false;  // lets a stage stop once its sum is over the threshold
    int width_;
    int height_;
    bool grayInput_;
    int frameInterval_ = 1;
    int intervalCounter_ = 0;
    uint32_t frameCounter_ = 0;
    std::vector<uint8_t> grey_;
    std::vector<uint8_t> scaled_;
    std::vector<uint16_t> census_;
    std::vector<ScaleLevel> levels_;
    std::vector<FeatureLookup> lookups_;  // kFeatureCount per level
    PixelPath path_ = PixelPath::kPlain;
    const PixelKernels* kernels_ = nullptr;
    std::vector<int> candidates_;     // windows of one row still in the cascade, one per level column
    std::vector<int32_t> sums_;       // their partial stage sums
    std::vector<int> levelWindows_;   // windows of a level past stage 1, as census indices
    std::vector<int32_t> levelSums_;  // their partial stage sums
    std::array<SearchRegion, kMaxRegions> regions_{};
    int regionCount_ = 0;
    std::array<SearchRegion, kMaxRegions> defaultRegions_{};
    int defaultRegionCount_ = 0;
    std::array<FaceHit, kMaxHits> hits_{};
    int hitCount_ = 0;
    std::array<FaceHit, kMaxGroups> groups_{};
    int groupCount_ = 0;
    TrackList tracks_;
};

// Frame interval for a source rate and mode: 1 up to 5 fps, 2 up to 15, 3 up to 30, else 4; mode 1
// doubles it and mode 3 halves it (0 and 1 both mean every frame).
int FrameIntervalFor(int mode, int frameRate);

}  // namespace ptz
