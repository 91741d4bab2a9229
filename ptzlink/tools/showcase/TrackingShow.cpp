/*
 * Runs a face-tracking loop against a simulated camera and brings the outcome back from a forked
 * child process. The child does the whole run, flattens its result to bytes and sends them through
 * a pipe; the parent rebuilds the result, or falls back to an empty run that is not ready. Within
 * a run, the scene, the camera and the port configuration must exist before CameraInit, and the
 * loop starts only once the driver reports an ability. An observer called for each frame picks the
 * moments worth a picture.
 */
#include "TrackingShow.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <type_traits>

#include "FrameMarks.h"
#include "Ptzlink.h"
#include "TrackingPicture.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace showcase {
namespace {

// Three times the 352 x 288 picture in each direction, which leaves the camera scene to turn into
// on all sides.
constexpr int kSceneWidth = 1056;
constexpr int kSceneHeight = 864;
constexpr int kFaceSize = 80;

// Three digits keep the names in frame order when sorted: prefix "vc-c4" and frame 7 give
// "vc-c4-frame007.png". The buffer holds the whole name for prefixes of up to 50 characters.
std::string FrameName(const std::string& prefix, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-frame%03d.png", prefix.c_str(), frame);
    return name;
}

// The run's result through a pipe: the fixed part, the steps, then the picture names, each with
// its length in front.
static_assert(std::is_trivially_copyable_v<TrackingStep>);

// Copies the value's raw memory, so T must be trivially copyable. Host byte order and padding do
// no harm, as the reader is the same program on the other side of a fork.
template <class T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// `at` never passes in.size(), so the subtraction cannot wrap. On short input both `value` and
// `at` stay as they were.
template <class T>
bool Take(const std::string& in, std::size_t& at, T& value) {
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// The order and types here must match Decode exactly. Model, type code and viscaOverIp are not
// sent, because the parent already has them.
std::string Encode(const TrackingShowRun& show) {
    std::string out;
    Put(out, show.ready);
    Put(out, show.run.moves);
    Put(out, show.run.centredAt);
    Put(out, show.run.steps.size());
    for (const TrackingStep& step : show.run.steps) Put(out, step);
    Put(out, show.pictures.size());
    for (const std::string& name : show.pictures) {
        Put(out, name.size());
        out += name;
    }
    return out;
}

// Accepts only input that is used up to the last byte. On false, `show` may be partly filled, so
// the caller must discard it.
bool Decode(const std::string& in, TrackingShowRun& show) {
    std::size_t at = 0, steps = 0, pictures = 0;
    if (!Take(in, at, show.ready) || !Take(in, at, show.run.moves) || !Take(in, at, show.run.centredAt) ||
        !Take(in, at, steps))
        return false;
    for (std::size_t i = 0; i < steps; ++i) {
        TrackingStep step;
        if (!Take(in, at, step)) return false;
        show.run.steps.push_back(step);
    }
    if (!Take(in, at, pictures)) return false;
    for (std::size_t i = 0; i < pictures; ++i) {
        std::size_t length = 0;
        if (!Take(in, at, length) || in.size() - at < length) return false;
        show.pictures.push_back(in.substr(at, length));
        at += length;
    }
    return at == in.size();
}

// Threads of this process; a fork copies only the calling one.
int ThreadCount() {
    // If the directory cannot be opened the count is 0, which the caller's test for exactly one
    // thread also turns into a run in this process.
    std::error_code ec;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

}  // namespace

TrackingShowRun ShowTrackingInChild(const std::string& model, int typeCode, int faceDx, int faceDy,
                                    const std::string& folder, const std::string& prefix, bool viscaOverIp) {
    // A library thread still running would be missing in the child: run here instead.
    if (ThreadCount() != 1) return ShowTracking(model, typeCode, faceDx, faceDy, folder, prefix, viscaOverIp);
    TrackingShowRun show;
    show.model = model;
    show.viscaOverIp = viscaOverIp;
    show.typeCode = typeCode;
    int fds[2];
    if (::pipe(fds) != 0) return show;
    // Empties the stdio buffers first, since the child inherits a copy and pending text could
    // otherwise be printed twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return show;
    }
    if (child == 0) {
        ::close(fds[0]);
        std::string bytes =
            Encode(ShowTracking(model, typeCode, faceDx, faceDy, folder, prefix, viscaOverIp));
        // A pipe may take only part of the data per write, so the loop goes on from where the last
        // one stopped. _exit skips the exit handlers and static destructors that belong to the
        // parent.
        for (std::size_t at = 0; at < bytes.size();) {
            ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0) ::_exit(1);
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's own write end had to be closed first, or read would never report the end.
    // Reading comes before waitpid because a child with more data than the pipe holds blocks until
    // someone reads.
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Decoded into a separate object, so that a failure midway leaves `show` untouched to be
    // returned as not ready.
    TrackingShowRun decoded;
    decoded.model = model;
    decoded.viscaOverIp = viscaOverIp;
    decoded.typeCode = typeCode;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && Decode(bytes, decoded)) return decoded;
    return show;
}

TrackingShowRun ShowTracking(const std::string& model, int typeCode, int faceDx, int faceDy,
                             const std::string& folder, const std::string& prefix, bool viscaOverIp) {
    TrackingShowRun show;
    show.model = model;
    show.viscaOverIp = viscaOverIp;
    show.typeCode = typeCode;
    camsim::SceneImage face = ReadPicture(std::string(PTZ_SCENES_DIR) + "/face.png");
    auto optics = camsim::OpticsFor(model);
    if (face.width == 0 || !optics) return show;
    // The offsets count from the scene centre with y downwards: (120, -80) puts the face at (648,
    // 352).
    const double faceX = kSceneWidth / 2 + faceDx, faceY = kSceneHeight / 2 + faceDy;
    camsim::SceneImage scene = camsim::MakeScene(kSceneWidth, kSceneHeight, face, static_cast<int>(faceX),
                                                 static_cast<int>(faceY), kFaceSize);

    camsim::WorkFolder work;
    auto camera = camsim::MakeCamera(model);
    const bool started =
        camera && (viscaOverIp ? camera->Start(camsim::MakeNetworkLink(camsim::NetworkKind::kViscaIp))
                               : camera->Start());
    if (!started) return show;
    work.MapPort(1, camera->Path());
    work.Set("Ptzlink", "Total", "1");
    work.Set("Ptzlink", "CameraDevice1", std::to_string(typeCode));
    camsim::SceneCamera view(*camera, *optics, scene);

    CameraInit(0);
    // The driver gets ready in the background; 400 waits of 25 ms allow it about 10 seconds.
    for (int i = 0; i < 400 && CameraGetAbility() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    show.ready = CameraGetAbility() != 0;
    if (!show.ready) {
        CameraUninit();
        return show;
    }
    // The loop takes any new frame on the camera's line for a move, so start-up traffic must have
    // ended.
    camera->WaitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(5));

    // Far enough below zero that no frame counts as settled before the first move, as long as
    // kTrackingSettleFrames stays under 99.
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
        caption.lines.push_back(model + (viscaOverIp ? " (VISCA over IP)" : "") + "  frame " +
                                std::to_string(step.frame) + "  " + what);
        caption.lines.push_back("pan " + std::to_string(step.pan) + "  tilt " + std::to_string(step.tilt) +
                                "  zoom " + std::to_string(step.zoom));
        if (step.Reported()) {
            int cx = (step.x + step.right) / 2, cy = (step.y + step.bottom) / 2;
            // The vertical difference is reversed because picture rows grow downwards: a face 30
            // rows above the centre shows +30.
            caption.lines.push_back("face at (" + std::to_string(cx) + ", " + std::to_string(cy) +
                                    "), offset (" + std::to_string(cx - kTrackingCentreX) + ", " +
                                    std::to_string(kTrackingCentreY - cy) + ")");
        }
        std::string name = FrameName(prefix, step.frame);
        // Only pictures that were really written are listed, so the report links to none that
        // failed.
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
        // Another move before this frame comes pushes lastMove forward, so only the last of
        // several close moves gets a settled picture.
        if (step.frame == lastMove + kTrackingSettleFrames + 1) write(step, frame, "settled");
        lastFrame = frame;
        lastStep = step;
    };
    show.run = RunTrackingLoop(view, *camera, faceX, faceY, CameraImageIn, {}, observe);
    // Skips the closing picture when the final frame was already written as the start or as a
    // settled one.
    if (!lastFrame.empty() && lastStep.frame != lastMove + kTrackingSettleFrames + 1 && lastStep.frame != 0)
        write(lastStep, lastFrame, show.run.Converged() ? "centred" : "last");
    CameraUninit();
    return show;
}

}  // namespace showcase
