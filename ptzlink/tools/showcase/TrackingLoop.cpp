#include "TrackingLoop.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "ptzlink/face/FaceTracker.h"

namespace showcase {
namespace {

// Waits until the camera has left (pan, tilt) and its line has gone quiet; a move that does not
// change the position (a step of zero) ends the wait after a while.
void AwaitMove(camsim::SimulatedCamera& camera, int pan, int tilt) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        camsim::CameraState s = camera.State();
        if (s.pan != pan || s.tilt != tilt) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    camera.WaitForQuiet(std::chrono::milliseconds(60), std::chrono::seconds(3));
}

}  // namespace

bool TrackingStep::Centred() const {
    if (!Reported()) return false;
    int cx = (x + right) / 2, cy = (y + bottom) / 2;
    return std::abs(cx - ptz::kTrackingCentreX) <= ptz::kTrackingDeadZone &&
           std::abs(cy - ptz::kTrackingCentreY) <= ptz::kTrackingDeadZone;
}

TrackingRun RunTrackingLoop(const camsim::SceneCamera& view, camsim::SimulatedCamera& camera, double faceX,
                            double faceY, const ImageInFunction& imageIn, const MoveCounter& moves,
                            const TrackingOptions& options, const FrameObserver& observe) {
    TrackingRun run;
    int centredRun = 0;
    for (int i = 0; i < options.maxFrames; ++i) {
        TrackingStep step;
        step.frame = i;
        camsim::CameraState s = camera.State();
        step.pan = s.pan;
        step.tilt = s.tilt;
        step.zoom = s.zoom;
        auto [px, py] = view.ToPicture(faceX, faceY);
        step.faceX = px;
        step.faceY = py;

        std::vector<uint8_t> frame = view.Render();
        unsigned long before = moves();
        step.result = imageIn(frame.data(), &step.x, &step.y, &step.right, &step.bottom);
        step.moved = moves() != before;
        if (observe) observe(step, frame);
        run.steps.push_back(step);

        if (step.moved) {
            ++run.moves;
            AwaitMove(camera, s.pan, s.tilt);
        }
        centredRun = step.Centred() ? centredRun + 1 : step.Reported() ? 0 : centredRun;
        if (centredRun >= options.centredFrames) {
            run.centredAt = i - options.centredFrames + 1;
            break;
        }
    }
    return run;
}

}  // namespace showcase
