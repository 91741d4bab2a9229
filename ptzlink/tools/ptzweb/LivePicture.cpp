/*
 * A background thread, started by the constructor, makes JPEG frames, and stream viewers wait for
 * them on a shared condition variable. In each round it collects the cameras that viewers or
 * tracking want, asks the provider for their pictures, runs the library's image function on the
 * tracked one, draws the marks and files the result under a rising sequence number. One mutex
 * guards viewers, tracking state and shots; it is not held during rendering, camera calls and
 * encoding.
 */
#include "ptzlink/tools/ptzweb/LivePicture.h"

#include <Ptzlink.h>
#include <stb/stb_image_write.h>

#include <set>

#include "FrameMarks.h"
#include "ptzlink/tools/frames/FrameSource.h"

namespace ptzweb {
namespace {

constexpr int kJpegQuality = 80;

std::string Jpeg(const camsim::SceneImage& picture) {
    std::string out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &out, picture.width, picture.height, 3, picture.rgb.data(), kJpegQuality);
    return out;
}

}  // namespace

// At 25 frames per second the period is 1000000 / 25 = 40000 microseconds. A rate of 0 or less
// counts as 1, which also keeps the division from failing.
LivePicture::LivePicture(CameraDesk& desk, FrameProvider provider, PictureCheck hasPicture,
                         int framesPerSecond)
    : desk_(desk),
      provider_(std::move(provider)),
      hasPicture_(std::move(hasPicture)),
      period_(std::chrono::microseconds(1000000 / std::max(1, framesPerSecond))),
      lastFace_(nullptr) {
    // Started in the body, after all the members it reads have been built.
    thread_ = std::thread([this] { Run(); });
}

LivePicture::~LivePicture() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// The wake-up matters when no viewer is open, since the frame thread then sleeps until tracked_ is
// set. The old face box goes because it belongs to an earlier run.
void LivePicture::Track(int camera) {
    std::lock_guard<std::mutex> lock(mutex_);
    tracked_ = camera;
    lastFace_ = nullptr;
    changed_.notify_all();
}

void LivePicture::StopTracking() {
    std::lock_guard<std::mutex> lock(mutex_);
    tracked_ = -1;
    lastFace_ = nullptr;
}

int LivePicture::Tracked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tracked_;
}

nlohmann::json LivePicture::Status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {{"tracking", tracked_ >= 0},
            {"camera", tracked_ >= 0 ? nlohmann::json(tracked_) : nlohmann::json(nullptr)},
            {"frames", sequence_},
            {"trackedFrames", trackedFrames_},
            {"facesSeen", facesSeen_},
            {"face", lastFace_}};
}

// With tracked_ 2 and selected_ 0, a viewer of -1 sees camera 2, and after StopTracking camera 0.
int LivePicture::Resolve(int camera) const {
    return camera >= 0 ? camera : tracked_ >= 0 ? tracked_ : selected_;
}

void LivePicture::Run() {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Nobody looks and nothing is tracked: wait for that to change.
            changed_.wait(lock, [&] { return stop_ || !viewers_.empty() || tracked_ >= 0; });
            if (stop_) return;
        }
        // The desk is asked without holding this object's lock.
        const int selected = desk_.Selected();
        // A set, so several viewers of one camera cost one frame per round.
        std::set<int> cameras;
        int tracked;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            selected_ = selected;
            tracked = tracked_;
            for (const auto& [camera, count] : viewers_) cameras.insert(Resolve(camera));
            if (tracked >= 0) cameras.insert(tracked);
            // A camera nobody watches keeps no old frame that a new viewer would get first.
            for (auto it = shots_.begin(); it != shots_.end();)
                it = cameras.count(it->first) ? std::next(it) : shots_.erase(it);
        }
        for (int camera : cameras) MakeFrame(camera, tracked);
        // The deadline moves by whole periods, so small delays do not add up. After an overrun (a
        // 100 ms round with a 40 ms period) it restarts from now instead of catching up with a
        // burst of rounds.
        next += period_;
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_until(lock, next, [&] { return stop_; });
        if (stop_) return;
    }
}

void LivePicture::MakeFrame(int camera, int tracked) {
    std::vector<uint8_t> frame;
    std::vector<std::string> caption;
    showcase::FrameCaption marks;
    const bool picture = provider_(camera, frame, caption);
    // The grey frame never reaches the image function, because tracking below also needs a
    // picture.
    if (!picture) {
        frame.assign(frames::kFrameBytes, 96);
        caption = {"camera " + std::to_string(camera) + ": no picture"};
        marks.deadZone = false;
    }
    int result = CAMERA_IMAGE_FAILED;
    const bool tracking = picture && camera == tracked;
    if (tracking) {
        desk_.WithCamera(tracked, [&] {
            result = CameraImageIn(frame.data(), &marks.x, &marks.y, &marks.right, &marks.bottom);
        });
        marks.hasFace = result == CAMERA_IMAGE_DONE && marks.right > marks.x && marks.bottom > marks.y;
        caption.push_back(marks.hasFace                 ? "tracking: face"
                          : result == CAMERA_IMAGE_DONE ? "tracking: no face"
                                                        : "tracking: settling");
    }
    marks.lines = caption;
    // With a picture, the marks go onto a frame with the dead zone even without tracking, so the
    // page shows where a face would have to be to leave the camera still.
    std::string jpeg = Jpeg(showcase::MarkFrame(frame, frames::kFrameWidth, frames::kFrameHeight, marks));
    std::lock_guard<std::mutex> lock(mutex_);
    // The count is shared by all cameras, so a viewer whose camera changes still finds the new
    // camera's next frame newer than the last one it took.
    shots_[camera] = {++sequence_, std::move(jpeg)};
    // Track or StopTracking may have run since this round read tracked_; a late result must then
    // not overwrite the state they reset.
    if (tracking && tracked == tracked_) {
        ++trackedFrames_;
        if (marks.hasFace) {
            ++facesSeen_;
            lastFace_ = {{"x", marks.x}, {"y", marks.y}, {"right", marks.right}, {"bottom", marks.bottom}};
        } else if (result == CAMERA_IMAGE_DONE) {
            // A result other than done says nothing about a face, so the last box stays.
            lastFace_ = nullptr;
        }
    }
    changed_.notify_all();
}

LivePicture::Viewer::Viewer(LivePicture& picture, int camera) : picture_(picture), camera_(camera) {
    std::lock_guard<std::mutex> lock(picture_.mutex_);
    ++picture_.viewers_[camera_];
    picture_.changed_.notify_all();
}

LivePicture::Viewer::~Viewer() {
    std::lock_guard<std::mutex> lock(picture_.mutex_);
    // The entry has to go at zero: Run takes a non-empty map as a sign that somebody watches.
    if (--picture_.viewers_[camera_] == 0) picture_.viewers_.erase(camera_);
}

bool LivePicture::Viewer::Next(std::string& jpeg, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(picture_.mutex_);
    const Shot* shot = nullptr;
    // The camera is resolved again at each wake, so a stream of -1 follows tracking and selection.
    // The pointer into the map stays valid because the lock is held until the JPEG is copied. A
    // slow viewer skips frames, as one shot is kept per camera.
    if (!picture_.changed_.wait_for(lock, timeout, [&] {
            if (picture_.stop_) return true;
            auto it = picture_.shots_.find(picture_.Resolve(camera_));
            shot = it == picture_.shots_.end() ? nullptr : &it->second;
            return shot && shot->sequence > seen_;
        }))
        return false;
    if (picture_.stop_) return false;
    seen_ = shot->sequence;
    jpeg = shot->jpeg;
    return true;
}

}  // namespace ptzweb
