// TrackingLoop: the closed tracking loop on a simulated camera. Each frame is the camera's own view
// of a scene (SceneCamera); it goes into the library's image function, whose moves reach the
// simulated camera over its serial line, so the next frame shows where the camera turned. The loop
// sees a move on the camera's own line; on the frame where the documented rule makes a move due
// (the ninth off-centre report since the last move) it waits for the move's first bytes, and it
// waits for every move to land before it renders the next frame, which keeps the run
// deterministic however slow the machine is.
// Thread-safety: none; one loop per thread, on the thread that feeds the frames.
#pragma once

#include <functional>
#include <vector>

#include "ptzlink/tools/camsim/SceneCamera.h"
#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace showcase {

// One frame of a run.
struct TrackingStep {
    int frame = 0;   // 0-based
    int result = 0;  // of the image function
    int x = 0, y = 0, right = 0, bottom = 0;
    bool moved = false;               // the camera heard a move after this frame
    int pan = 0, tilt = 0, zoom = 0;  // camera position when the frame was taken
    double faceX = 0, faceY = 0;      // where the scene's face centre truly was in the picture

    bool Reported() const { return right > x && bottom > y; }
    // The reported face centre lies inside the dead zone.
    bool Centred() const;
};

struct TrackingRun {
    std::vector<TrackingStep> steps;
    int moves = 0;
    int centredAt = -1;  // first frame of the run of centred frames that ended it, or -1
    bool Converged() const { return centredAt >= 0; }
};

struct TrackingOptions {
    int maxFrames = 150;
    int centredFrames = 3;  // consecutive centred reports that end the run
};

// The library's image function (CameraImageIn or an equivalent).
using ImageInFunction = std::function<int(unsigned char* image, int* x, int* y, int* right, int* bottom)>;
// Sees every frame with its step.
using FrameObserver = std::function<void(const TrackingStep& step, const std::vector<uint8_t>& frame)>;

// Runs frames until the face has been reported centred `centredFrames` times in a row or
// `maxFrames` have passed. (faceX, faceY) is the face centre in scene pixels. The tracker must
// start afresh (its first frame in this process) and the camera's line must be quiet.
TrackingRun RunTrackingLoop(const camsim::SceneCamera& view, camsim::SimulatedCamera& camera, double faceX,
                            double faceY, const ImageInFunction& imageIn, const TrackingOptions& options = {},
                            const FrameObserver& observe = {});

}  // namespace showcase
