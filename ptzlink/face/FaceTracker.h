// FaceTracker: the auto-tracking behind CameraImageIn. Each frame goes through a face detector; the
// oldest tracked face is reported, and when it has been off the picture centre (more than 40 pixels
// in either axis) on nine counted frames since the last move, the camera is moved by the face's
// offset (dx positive to the right, dy positive upwards). The six frames after a move are detected
// but not evaluated, so the picture can settle.
// The process has one tracker (ProcessFaceTracker) whose counters live as long as the library and
// carry over from one CameraInit to the next.
// Thread-safety: none; one thread at a time feeds frames (the application's frame thread).
#pragma once

#include <functional>
#include <memory>

#include "ptzlink/face/FaceDetector.h"
#include "ptzlink/face/FaceTypes.h"

namespace ptz {

// The detector parameters of auto-tracking: 352 x 288 colour frames at 15 fps, faces of 30 to 150
// pixels, every frame scanned.
inline constexpr DetectorParams kTrackingParams{3, 352, 288, 0, 15, 30, 150};

inline constexpr int kTrackingCentreX = 176;
inline constexpr int kTrackingCentreY = 144;
inline constexpr int kTrackingDeadZone = 40;
inline constexpr int kTrackingMoveAfter = 9;     // off-centre frames counted before a move
inline constexpr int kTrackingSettleFrames = 6;  // frames ignored after a move

// Results of ImageIn, equal to CAMERA_IMAGE_DONE and CAMERA_IMAGE_FAILED.
inline constexpr int kImageDone = 9;
inline constexpr int kImageFailed = 10;

// What the tracker needs of a detector; FaceDetector through DetectorFaces, or a test's script.
class FaceSource {
  public:
    virtual ~FaceSource() = default;
    // Processes one frame; false when the frame was not processed.
    virtual bool Detect(const unsigned char* frame) = 0;
    virtual int TrackCount() const = 0;
    // The i-th track, oldest first, or null.
    virtual const FaceTrack* Track(int i) const = 0;
};

class DetectorFaces final : public FaceSource {
  public:
    explicit DetectorFaces(FaceDetector& detector) : detector_(detector) {}
    bool Detect(const unsigned char* frame) override { return detector_.Detect(frame); }
    int TrackCount() const override { return detector_.TrackCount(); }
    const FaceTrack* Track(int i) const override { return detector_.Track(i); }

  private:
    FaceDetector& detector_;
};

class FaceTracker {
  public:
    // Moves the camera by a picture offset; the result is not looked at.
    using StepMove = std::function<void(int dx, int dy)>;

    // Processes one frame: kImageFailed when `faces` is null or did not process the frame,
    // kImageDone otherwise. The face rectangle (left, top, right, bottom in frame pixels, top
    // down) or zeros go to the four outputs; a null output is skipped. Calls `move` when a move
    // is due.
    int ImageIn(FaceSource* faces, const unsigned char* image, int* x, int* y, int* right, int* bottom,
                const StepMove& move);
    // The same with the detector itself (null: no detector).
    int ImageIn(FaceDetector* detector, const unsigned char* image, int* x, int* y, int* right, int* bottom,
                const StepMove& move);

    int OffCentreCount() const { return offCentreCount_; }
    int SettleCount() const { return settleCount_; }
    bool Moved() const { return moved_; }
    // Moves issued since the tracker was made.
    unsigned long MovesIssued() const { return movesIssued_; }

  private:
    int offCentreCount_ = 0;
    int settleCount_ = 0;
    bool moved_ = false;
    unsigned long movesIssued_ = 0;
};

// The tracker of the process, behind CameraImageIn.
FaceTracker& ProcessFaceTracker();

// A detector with the tracking parameters, or null when it cannot be made.
std::unique_ptr<FaceDetector> MakeTrackingDetector();
// The same detector as a face source that owns it, or null.
std::unique_ptr<FaceSource> MakeTrackingFaces();

}  // namespace ptz
