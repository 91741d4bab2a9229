#include "ptzlink/api/FaceTracking.h"

#include <utility>

#include "Ptzlink.h"
#include "ptzlink/face/FaceTracker.h"
#include "ptzlink/platform/AnnotatedMutex.h"

namespace ptz {

// The tracker lives in the face room, which knows nothing of the public header; its results are
// those of CameraImageIn.
static_assert(kImageDone == CAMERA_IMAGE_DONE && kImageFailed == CAMERA_IMAGE_FAILED);

namespace {

Mutex g_trackingLock;
// One frame at a time through the detector and the process's tracker: both keep state between
// frames (scratch images, the track list), and any thread may hand in a frame.
Mutex g_imageLock;

const FaceTrackingFactory* g_factory PTZ_GUARDED_BY(g_trackingLock) = nullptr;

// Tracking on a face source: the process's tracker reads it and steps the current camera through
// CameraStepMove.
class SourceTracking final : public FaceTracking {
  public:
    explicit SourceTracking(std::unique_ptr<FaceSource> faces) : faces_(std::move(faces)) {}
    int ImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom) override {
        MutexLock lock(g_imageLock);
        return ProcessFaceTracker().ImageIn(faces_.get(), image, x, y, right, bottom,
                                            [](int dx, int dy) { CameraStepMove(dx, dy); });
    }

  private:
    std::unique_ptr<FaceSource> faces_;
};

}  // namespace

std::unique_ptr<FaceTracking> CreateFaceTracking() {
    MutexLock lock(g_trackingLock);
    try {
        if (g_factory != nullptr && *g_factory) return (*g_factory)();
        if (auto faces = MakeTrackingFaces()) return MakeFaceTracking(std::move(faces));
    } catch (...) {
        // A tracker that cannot be created leaves the registry without one.
    }
    return nullptr;
}

std::unique_ptr<FaceTracking> MakeFaceTracking(std::unique_ptr<FaceSource> faces) {
    if (!faces) return nullptr;
    return std::make_unique<SourceTracking>(std::move(faces));
}

const FaceTrackingFactory* SetFaceTrackingFactory(const FaceTrackingFactory* factory) {
    MutexLock lock(g_trackingLock);
    return std::exchange(g_factory, factory);
}

}  // namespace ptz
