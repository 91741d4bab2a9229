#include "ptzlink/api/FaceTracking.h"

#include <mutex>
#include <utility>

namespace ptz {
namespace {

std::mutex g_trackingLock;

// Never destroyed: a thread may still create a tracker while the process exits.
FaceTrackingFactory& Factory() {
    static auto* factory = new FaceTrackingFactory;
    return *factory;
}

}  // namespace

std::unique_ptr<FaceTracking> CreateFaceTracking() {
    std::lock_guard<std::mutex> lock(g_trackingLock);
    try {
        if (Factory()) return Factory()();
    } catch (...) {
        // A tracker that cannot be created leaves the registry without one.
    }
    return nullptr;
}

FaceTrackingFactory SetFaceTrackingFactory(FaceTrackingFactory factory) {
    std::lock_guard<std::mutex> lock(g_trackingLock);
    FaceTrackingFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

}  // namespace ptz
