#include "ptzlink/api/FaceTracking.h"

#include <mutex>
#include <utility>

namespace ptz {
namespace {

std::mutex g_trackingLock;

const FaceTrackingFactory* g_factory = nullptr;  // guarded by g_trackingLock

}  // namespace

std::unique_ptr<FaceTracking> CreateFaceTracking() {
    std::lock_guard<std::mutex> lock(g_trackingLock);
    try {
        if (g_factory != nullptr && *g_factory) return (*g_factory)();
    } catch (...) {
        // A tracker that cannot be created leaves the registry without one.
    }
    return nullptr;
}

const FaceTrackingFactory* SetFaceTrackingFactory(const FaceTrackingFactory* factory) {
    std::lock_guard<std::mutex> lock(g_trackingLock);
    return std::exchange(g_factory, factory);
}

}  // namespace ptz
