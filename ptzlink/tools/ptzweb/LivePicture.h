// LivePicture: the picture the page shows. A thread takes frames of the shown camera (from a
// capture source or a simulated camera's own view) at a steady rate; with tracking on, each frame
// goes into the library's image function with the tracked camera current, which steps the camera
// towards the face. Frames are marked (face box, dead zone, position) and kept as JPEG for the
// viewers of the stream.
//
// Thread-safety: every public function may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

class LivePicture {
  public:
    LivePicture(CameraDesk& desk, FrameProvider provider, int framesPerSecond);
    ~LivePicture();
    LivePicture(const LivePicture&) = delete;
    LivePicture& operator=(const LivePicture&) = delete;

    // Starts tracking on `camera`, or stops it.
    void Track(int camera);
    void StopTracking();
    // The camera being tracked, or -1.
    int Tracked() const;

    // Tracking state, frame counts and the last face box.
    nlohmann::json Status() const;

    // A viewer of the stream: while one exists, frames are made even without tracking.
    class Viewer {
      public:
        explicit Viewer(LivePicture& picture);
        ~Viewer();
        Viewer(const Viewer&) = delete;
        Viewer& operator=(const Viewer&) = delete;
        // Waits up to `timeout` for a frame newer than the last one taken; false when none came or
        // the picture is shutting down.
        bool Next(std::string& jpeg, std::chrono::milliseconds timeout);

      private:
        LivePicture& picture_;
        std::uint64_t seen_ = 0;
    };

  private:
    void Run();
    void MakeFrame();

    CameraDesk& desk_;
    const FrameProvider provider_;
    const std::chrono::microseconds period_;

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    bool stop_ = false;
    int viewers_ = 0;
    int tracked_ = -1;
    std::uint64_t sequence_ = 0;
    std::string jpeg_;
    std::uint64_t trackedFrames_ = 0, facesSeen_ = 0;
    nlohmann::json lastFace_;
    std::thread thread_;
};

}  // namespace ptzweb
