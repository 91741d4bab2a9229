// The stand-in host's session on a thread of its own, for the live page. Requests of the web
// threads run there one at a time (Run); between them the host's clock follows real time, and a
// cursor resting in a view gets the idle time a window system gives it: a motion-stopped event,
// then no-motion events as long as it stays (tool tips, continuous navigation).
//
// What the page shows is published here after every request and idle step: the state (views and
// their cameras, messages, prompt, tool tip, dialogs, the plug-in's navigation and editing
// state) as one JSON text with a version, and each view's last picture with a sequence number,
// taken whenever the host redraws the view (dynamic updates included).
//
// Thread-safety: every public function may be called from any thread; the host's own calls are
// made only on the loop's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace velahost::web {

class HostLoop {
  public:
    HostLoop() = default;
    ~HostLoop();
    HostLoop(const HostLoop&) = delete;
    HostLoop& operator=(const HostLoop&) = delete;

    // Starts the thread and runs setup there (load the scene and the plug-in); false with the
    // setup's message when it fails (the thread has then ended).
    bool Start(std::function<bool(std::string* message)> setup, std::string* message);
    // Runs teardown on the thread (unload the plug-in) and ends it.
    void Stop(std::function<void()> teardown);

    // Runs task on the host thread and returns what it returns; null once the loop has stopped.
    nlohmann::json Run(std::function<nlohmann::json()> task);

    // Called by tasks: the cursor is now at (x, y) of view (it rests there once no further input
    // comes), or has left the views (view -1).
    void CursorAt(int view, int x, int y);

    // The published state and its version; WaitForChange blocks until either the state or a
    // picture has changed past `seen` or the timeout passes, and returns the version now.
    uint64_t WaitForChange(uint64_t seen, std::chrono::milliseconds timeout);
    uint64_t Version();
    std::string State(uint64_t* stateVersion);
    // Each view's picture sequence number (0: none yet).
    std::vector<uint64_t> PictureSequences();
    // The view's last picture as a PNG and its sequence number; false when it has none.
    bool Picture(int view, std::string* png, uint64_t* sequence);

    // The frames published since the start (for the frame-rate figure).
    uint64_t FramesPublished();

  private:
    struct ViewPicture {
        uint64_t sequence = 0;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        uint64_t pngSequence = 0;
        std::string png;
    };
    void Main();
    void OnRedraw(int view);
    void Publish();
    nlohmann::json Describe();

    std::mutex mutex_;
    std::condition_variable wake_;     // the loop: a task came, or stop
    std::condition_variable changed_;  // the streams: the state or a picture changed
    std::deque<std::function<void()>> tasks_;
    bool running_ = false, stopping_ = false;
    std::function<void()> teardown_;
    std::thread thread_;
    uint64_t version_ = 0, stateVersion_ = 0, frames_ = 0;
    std::string state_;
    std::vector<ViewPicture> pictures_ = std::vector<ViewPicture>(8);

    // Only on the loop's thread.
    int restView_ = -1, restX_ = 0, restY_ = 0;
    bool restStarted_ = false;
    nlohmann::json messages_ = nlohmann::json::array();
    uint64_t messageCount_ = 0;
    std::string prompt_, tooltip_;
    nlohmann::json message_ = nullptr;
};

}  // namespace velahost::web
