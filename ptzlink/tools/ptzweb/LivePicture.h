// LivePicture: the pictures the page shows. A thread takes frames of every camera that somebody
// watches (from a capture source or a simulated camera's own view) at a steady rate; with
// tracking on, each frame of the tracked camera goes into the library's image function with that
// camera current, which steps the camera towards the face. Frames are marked (face box, dead zone,
// position) and kept as JPEG for the viewers of the streams. A camera without a picture gets a
// plain grey frame that says so, without the tracking marks.
//
// Thread-safety: every public function may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/tools/ptzweb/CameraDesk.h"

namespace ptzweb {

// Fills `frame` (352 x 288, blue-green-red, bottom row first) with the picture of a camera and
// `caption` with lines about it; false when there is no picture of it.
using FrameProvider =
    std::function<bool(int camera, std::vector<uint8_t>& frame, std::vector<std::string>& caption)>;
// True when there is a picture of the camera at all.
using PictureCheck = std::function<bool(int camera)>;

class LivePicture {
  public:
    LivePicture(CameraDesk& desk, FrameProvider provider, PictureCheck hasPicture, int framesPerSecond);
    ~LivePicture();
    LivePicture(const LivePicture&) = delete;
    LivePicture& operator=(const LivePicture&) = delete;

    bool HasPicture(int camera) const { return hasPicture_(camera); }

    // Starts tracking on `camera`, or stops it.
    void Track(int camera);
    void StopTracking();
    // The camera being tracked, or -1.
    int Tracked() const;

    // Tracking state, frame counts and the last face box.
    nlohmann::json Status() const;

    // A viewer of one camera's stream (-1: the shown camera, the tracked one or else the selected
    // one): while one exists, that camera's frames are made even without tracking.
    class Viewer {
      public:
        explicit Viewer(LivePicture& picture, int camera = -1);
        ~Viewer();
        Viewer(const Viewer&) = delete;
        Viewer& operator=(const Viewer&) = delete;
        // Waits up to `timeout` for a frame newer than the last one taken; false when none came or
        // the picture is shutting down.
        bool Next(std::string& jpeg, std::chrono::milliseconds timeout);

      private:
        LivePicture& picture_;
        const int camera_;
        std::uint64_t seen_ = 0;
    };

  private:
    struct Shot {
        std::uint64_t sequence = 0;  // the frame count when it was made
        std::string jpeg;
    };
    void Run();
    void MakeFrame(int camera, int tracked);
    // The camera a viewer of `camera` sees (-1: the shown one). Called with mutex_ held.
    int Resolve(int camera) const;

    CameraDesk& desk_;
    const FrameProvider provider_;
    const PictureCheck hasPicture_;
    const std::chrono::microseconds period_;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    bool stop_ = false;
    std::map<int, int> viewers_;  // camera (-1: the shown one) -> viewers
    int tracked_ = -1;
    int selected_ = 0;  // the desk's selected camera, as the frame thread last saw it
    std::uint64_t sequence_ = 0;
    std::map<int, Shot> shots_;
    std::uint64_t trackedFrames_ = 0, facesSeen_ = 0;
    nlohmann::json lastFace_;
    std::thread thread_;
};

}  // namespace ptzweb
