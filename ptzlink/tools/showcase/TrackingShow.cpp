#include "TrackingShow.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "FrameMarks.h"
#include "GreyImage.h"
#include "Ptzlink.h"
#include "ptzlink/face/FaceTracker.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace showcase {
namespace {

constexpr int kSceneWidth = 1056;
constexpr int kSceneHeight = 864;
constexpr int kFaceSize = 80;

std::string FrameName(const std::string& prefix, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-frame%03d.png", prefix.c_str(), frame);
    return name;
}

}  // namespace

TrackingShowRun ShowTracking(const std::string& model, int typeCode, int faceDx, int faceDy,
                             const std::string& folder, const std::string& prefix) {
    TrackingShowRun show;
    show.model = model;
    show.typeCode = typeCode;
    camsim::SceneImage face;
    face.rgb = facekit::LoadRgb(std::string(PTZ_SCENES_DIR) + "/face.png", face.width, face.height);
    auto optics = camsim::OpticsFor(model);
    if (face.width == 0 || !optics) return show;
    const double faceX = kSceneWidth / 2 + faceDx, faceY = kSceneHeight / 2 + faceDy;
    camsim::SceneImage scene = camsim::MakeScene(kSceneWidth, kSceneHeight, face, static_cast<int>(faceX),
                                                 static_cast<int>(faceY), kFaceSize);

    camsim::WorkFolder work;
    auto camera = camsim::MakeCamera(model);
    if (!camera || !camera->Start()) return show;
    work.MapPort(1, camera->Path());
    work.Set("Ptzlink", "Total", "1");
    work.Set("Ptzlink", "CameraDevice1", std::to_string(typeCode));
    camsim::SceneCamera view(*camera, *optics, scene);

    CameraInit(0);
    for (int i = 0; i < 400 && CameraGetAbility() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    show.ready = CameraGetAbility() != 0;
    if (!show.ready) {
        CameraUninit();
        return show;
    }
    camera->WaitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(5));

    int lastMove = -100;
    std::vector<uint8_t> lastFrame;
    TrackingStep lastStep;
    auto write = [&](const TrackingStep& step, const std::vector<uint8_t>& frame, const char* what) {
        FrameCaption caption;
        caption.hasFace = step.Reported();
        caption.x = step.x;
        caption.y = step.y;
        caption.right = step.right;
        caption.bottom = step.bottom;
        caption.lines.push_back(model + "  frame " + std::to_string(step.frame) + "  " + what);
        caption.lines.push_back("pan " + std::to_string(step.pan) + "  tilt " + std::to_string(step.tilt) +
                                "  zoom " + std::to_string(step.zoom));
        if (step.Reported()) {
            int cx = (step.x + step.right) / 2, cy = (step.y + step.bottom) / 2;
            caption.lines.push_back("face at (" + std::to_string(cx) + ", " + std::to_string(cy) +
                                    "), offset (" + std::to_string(cx - ptz::kTrackingCentreX) + ", " +
                                    std::to_string(ptz::kTrackingCentreY - cy) + ")");
        }
        std::string name = FrameName(prefix, step.frame);
        if (WritePng(folder + "/" + name,
                     MarkFrame(frame, camsim::SceneCamera::kWidth, camsim::SceneCamera::kHeight, caption)))
            show.pictures.push_back(name);
    };
    auto observe = [&](const TrackingStep& step, const std::vector<uint8_t>& frame) {
        if (step.frame == 0) write(step, frame, "start");
        if (step.moved) {
            write(step, frame, "move");
            lastMove = step.frame;
        }
        if (step.frame == lastMove + ptz::kTrackingSettleFrames + 1) write(step, frame, "settled");
        lastFrame = frame;
        lastStep = step;
    };
    ptz::ProcessFaceTracker() = ptz::FaceTracker{};
    show.run = RunTrackingLoop(
        view, *camera, faceX, faceY, CameraImageIn, [] { return ptz::ProcessFaceTracker().MovesIssued(); },
        {}, observe);
    if (!lastFrame.empty() && lastStep.frame != lastMove + ptz::kTrackingSettleFrames + 1 &&
        lastStep.frame != 0)
        write(lastStep, lastFrame, show.run.Converged() ? "centred" : "last");
    CameraUninit();
    return show;
}

}  // namespace showcase
