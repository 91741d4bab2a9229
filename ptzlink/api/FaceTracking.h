// FaceTracking: what the registry holds as its face detector. CameraInit creates one, CameraUninit
// destroys it, and CameraImageIn hands it each frame. Until a tracker is built into the library the
// factory gives none, and CameraImageIn reports every frame as not processed.
// Thread-safety: ImageIn is called from one thread at a time (the application's frame thread).
#pragma once

#include <functional>
#include <memory>

namespace ptz {

class FaceTracking {
  public:
    virtual ~FaceTracking() = default;
    // Processes one frame and writes the rectangle of the tracked face (or leaves the zeros that the
    // caller has stored). Returns CAMERA_IMAGE_DONE or CAMERA_IMAGE_FAILED.
    virtual int ImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom) = 0;
};

// A new tracker with the fixed detector parameters, or none when it cannot be created.
std::unique_ptr<FaceTracking> CreateFaceTracking();

// Replaces the tracker factory (nullptr restores the built-in one) and returns the previous one. The
// caller keeps ownership and keeps the factory alive until it is replaced again.
using FaceTrackingFactory = std::function<std::unique_ptr<FaceTracking>()>;
const FaceTrackingFactory* SetFaceTrackingFactory(const FaceTrackingFactory* factory);

}  // namespace ptz
