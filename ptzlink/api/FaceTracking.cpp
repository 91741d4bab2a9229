#include "ptzlink/api/FaceTracking.h"

#include <mutex>
#include <utility>

#include "Ptzlink.h"
#include "ptzlink/face/FaceTracker.h"

namespace ptz {
namespace {

std::mutex g_trackingLock;

// Never destroyed: a thread may still create a tracker while the process exits.
FaceTrackingFactory& Factory() {
    static auto* factory = new FaceTrackingFactory;
    return *factory;
}

// Tracking on a face source: the process's tracker reads it and steps the current camera through
// CameraStepMove.
class SourceTracking final : public FaceTracking {
  public:
    explicit SourceTracking(std::unique_ptr<FaceSource> faces) : faces_(std::move(faces)) {}
    int ImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom) override {
        return ProcessFaceTracker().ImageIn(faces_.get(), image, x, y, right, bottom,
                                            [](int dx, int dy) { CameraStepMove(dx, dy); });
    }

  private:
    std::unique_ptr<FaceSource> faces_;
};

}  // namespace

std::unique_ptr<FaceTracking> CreateFaceTracking() {
    std::lock_guard<std::mutex> lock(g_trackingLock);
    try {
        if (Factory()) return Factory()();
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

FaceTrackingFactory SetFaceTrackingFactory(FaceTrackingFactory factory) {
    std::lock_guard<std::mutex> lock(g_trackingLock);
    FaceTrackingFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

}  // namespace ptz
