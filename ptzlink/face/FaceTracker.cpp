/*
 * Passes each frame to a FaceSource, reports track 0 and decides when its distance from the centre
 * calls for a camera move. ImageIn depends on earlier calls through the tracker's counters:
 * off-centre frames add up to a move, and a settling run follows. The FaceDetector overload wraps
 * its argument for the length of the call and shares this logic.
 */
#include "ptzlink/face/FaceTracker.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace ptz {
namespace {

void Put(int* out, int value) {
    if (out) *out = value;
}

class OwnedDetectorFaces final : public FaceSource {
  public:
    explicit OwnedDetectorFaces(std::unique_ptr<FaceDetector> detector) : detector_(std::move(detector)) {}
    bool Detect(const unsigned char* frame) override { return detector_->Detect(frame); }
    int TrackCount() const override { return detector_->TrackCount(); }
    const FaceTrack* Track(int i) const override { return detector_->Track(i); }

  private:
    std::unique_ptr<FaceDetector> detector_;
};

}  // namespace

int FaceTracker::ImageIn(FaceSource* faces, const unsigned char* image, int* x, int* y, int* right,
                         int* bottom, const StepMove& move) {
    Put(x, 0);
    Put(y, 0);
    Put(right, 0);
    Put(bottom, 0);
    if (!faces || !faces->Detect(image)) return kImageFailed;

    // Settling frames still reach the detector, so tracks stay current, but zeros are reported.
    // The seventh frame after a move clears the state and is evaluated in the same call.
    if (moved_) {
        if (settleCount_ < kTrackingSettleFrames) {
            ++settleCount_;
            return kImageDone;
        }
        moved_ = false;
        settleCount_ = 0;
    }

    const FaceTrack* oldest = faces->TrackCount() > 0 ? faces->Track(0) : nullptr;
    if (!oldest) return kImageDone;
    const FaceRect& r = oldest->rect;
    Put(x, r.x0);
    Put(y, r.y0);
    Put(right, r.x1);
    Put(bottom, r.y1);
    if (r.cx >= kTrackingParams.width || r.cy >= kTrackingParams.height) return kImageDone;

    // Rows grow downwards, so dy is subtracted the other way round: a centre at (230, 100) gives
    // dx 54 and dy 44.
    int dx = r.cx - kTrackingCentreX;
    int dy = kTrackingCentreY - r.cy;
    if (std::abs(dx) <= kTrackingDeadZone && std::abs(dy) <= kTrackingDeadZone) return kImageDone;

    // Centred frames and frames without a face leave the count as it is, so the nine need not be
    // consecutive.
    if (++offCentreCount_ >= kTrackingMoveAfter) {
        // Without a callback the move still counts and settling still starts.
        if (move) move(dx, dy);
        ++movesIssued_;
        offCentreCount_ = 0;
        settleCount_ = 0;
        moved_ = true;
    }
    return kImageDone;
}

int FaceTracker::ImageIn(FaceDetector* detector, const unsigned char* image, int* x, int* y, int* right,
                         int* bottom, const StepMove& move) {
    if (!detector) return ImageIn(static_cast<FaceSource*>(nullptr), image, x, y, right, bottom, move);
    DetectorFaces faces(*detector);
    return ImageIn(&faces, image, x, y, right, bottom, move);
}

FaceTracker& ProcessFaceTracker() {
    static FaceTracker tracker;
    return tracker;
}

std::unique_ptr<FaceDetector> MakeTrackingDetector() {
    try {
        return std::make_unique<FaceDetector>(kTrackingParams);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<FaceSource> MakeTrackingFaces() {
    auto detector = MakeTrackingDetector();
    if (!detector) return nullptr;
    return std::make_unique<OwnedDetectorFaces>(std::move(detector));
}

}  // namespace ptz
