#include "TrackingLoop.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TrackingPicture.h"

namespace showcase {
namespace {

// Waits until the camera has left (pan, tilt) and its line has gone quiet; a move that does not
// change the position (a step of zero) ends the wait after a while. The limit is generous: on a
// loaded machine the driver's worker may take long to get to the move.
void AwaitMove(camsim::SimulatedCamera& camera, int pan, int tilt) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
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
    return std::abs(cx - kTrackingCentreX) <= kTrackingDeadZone &&
           std::abs(cy - kTrackingCentreY) <= kTrackingDeadZone;
}

TrackingRun RunTrackingLoop(const camsim::SceneCamera& view, camsim::SimulatedCamera& camera, double faceX,
                            double faceY, const ImageInFunction& imageIn, const TrackingOptions& options,
                            const FrameObserver& observe) {
    TrackingRun run;
    int centredRun = 0;
    int offCentre = 0;  // off-centre reports since the last move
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
        std::size_t heard = camera.Frames().size();
        step.result = imageIn(frame.data(), &step.x, &step.y, &step.right, &step.bottom);
        if (step.Reported() && !step.Centred() && ++offCentre >= kTrackingMoveAfter) {
            offCentre = 0;
            camera.WaitForFrames(heard + 1, std::chrono::seconds(10));
        }
        step.moved = camera.Frames().size() > heard;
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
