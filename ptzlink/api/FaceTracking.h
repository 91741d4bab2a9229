// FaceTracking: what the registry holds as its face detector. CameraInit creates one, CameraUninit
// destroys it, and CameraImageIn hands it each frame. The built-in tracker is the face detector with
// the tracking parameters read by the process's FaceTracker; tests may install their own factory.
// Thread-safety: ImageIn may be called from any thread; the built-in tracker carries out one frame
// at a time (the detector and the track list are shared by every call).
#pragma once

#include <functional>
#include <memory>

namespace ptz {

class FaceSource;

class FaceTracking {
  public:
    virtual ~FaceTracking() = default;
    // Processes one frame and writes the rectangle of the tracked face (or leaves the zeros that the
    // caller has stored). Returns CAMERA_IMAGE_DONE or CAMERA_IMAGE_FAILED.
    virtual int ImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom) = 0;
};

// A new tracker with the fixed detector parameters, or none when it cannot be created.
std::unique_ptr<FaceTracking> CreateFaceTracking();

// Tracking on the faces that `faces` finds (the built-in tracker uses the detector), with the
// process's FaceTracker steering the current camera; none when `faces` is null.
std::unique_ptr<FaceTracking> MakeFaceTracking(std::unique_ptr<FaceSource> faces);

// Replaces the tracker factory (nullptr restores the built-in one) and returns the previous one. The
// caller keeps ownership and keeps the factory alive until it is replaced again.
using FaceTrackingFactory = std::function<std::unique_ptr<FaceTracking>()>;
const FaceTrackingFactory* SetFaceTrackingFactory(const FaceTrackingFactory* factory);

}  // namespace ptz
