/*
 * Runs the host session on one thread and hands its results to other threads as copies. Run queues
 * a task and blocks until Main has executed it; Main takes one task or one idle step per pass and
 * then calls Publish. Redraws reach OnRedraw while host code is still running, so pictures can
 * appear in the middle of a task. The mutex guards the queue, the run flags and what is published,
 * and it is not held during tasks, which lets OnRedraw take it.
 */
#include "HostLoop.h"

#include <cmath>
#include <exception>
#include <sstream>

#include "velahost/DialogSession.h"
#include "velahost/HostSession.h"
#include "velahost/ViewManager.h"
#include "velahost/XenTypes.h"

namespace velahost::web {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Idle steps come this often while nothing else arrives: about the frame time of the page.
constexpr std::chrono::milliseconds kIdleStep{25};
// The messages the state keeps, newest last.
constexpr size_t kMessagesKept = 60;

// Reads one JSON value per line; lines that do not parse are dropped without an error.
json ParseLines(const std::string& text) {
    json lines = json::array();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

}  // namespace

HostLoop::~HostLoop() {
    Stop(nullptr);
}

// Blocks until setup has finished on the new thread, which is why the promise can be captured by
// reference. An object serves one run, since stopping_ is not cleared again.
bool HostLoop::Start(std::function<bool(std::string*)> setup, std::string* message) {
    std::promise<std::pair<bool, std::string>> started;
    auto result = started.get_future();
    thread_ = std::thread([this, setup = std::move(setup), &started]() mutable {
        std::string why;
        // Set before setup, so that redraws made while the scene loads are already kept as
        // pictures.
        velahost::SetRedrawListener([this](int view) { OnRedraw(view); });
        bool ok = setup(&why);
        if (!ok) velahost::SetRedrawListener(nullptr);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set before the promise is fulfilled: once Start returns true, Run accepts tasks.
            running_ = ok;
        }
        started.set_value({ok, why});
        if (!ok) return;
        Main();
    });
    auto [ok, why] = result.get();
    if (!ok) {
        thread_.join();
        if (message) *message = why;
    }
    return ok;
}

// Does nothing more than join when the loop is not running, and teardown is then not called.
// Otherwise it returns after the queued tasks and the teardown have run.
void HostLoop::Stop(std::function<void()> teardown) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) {
            if (thread_.joinable()) thread_.join();
            return;
        }
        stopping_ = true;
        teardown_ = std::move(teardown);
    }
    wake_.notify_all();
    thread_.join();
    // Wakes the threads in WaitForChange, which now find running_ false.
    changed_.notify_all();
}

// Must not be called from a task: the loop would wait for a result that only the loop can produce.
json HostLoop::Run(std::function<json()> task) {
    // Shared because std::function needs a callable that can be copied, and a promise cannot be.
    auto promise = std::make_shared<std::promise<json>>();
    auto result = promise->get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_ || stopping_) return nullptr;
        tasks_.push_back([promise, task = std::move(task)] {
            // The host reports by return values; should anything still throw, the request fails
            // and the loop goes on.
            try {
                promise->set_value(task());
            } catch (const std::exception& e) {
                promise->set_value({{"error", std::string("the host failed: ") + e.what()}});
            }
        });
    }
    wake_.notify_all();
    return result.get();
}

void HostLoop::CursorAt(int view, int x, int y) {
    restView_ = view;
    restX_ = x;
    restY_ = y;
    // Makes the next idle step count as the first one at this place.
    restStarted_ = false;
}

void HostLoop::Main() {
    Clock::time_point last = Clock::now();
    // Host time follows real time: what has passed since the last step is given to the clock
    // before each request, or to the resting cursor.
    auto elapsed = [&last] {
        Clock::time_point now = Clock::now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        // Moves on by whole milliseconds only, so the fraction is carried over: after 25.7 ms the
        // step gets 25 and 0.7 ms counts towards the next. A pause of 5 s gives 1000, and the rest
        // is dropped.
        last += std::chrono::milliseconds(ms);
        return uint32_t(std::min<long long>(ms, 1000));
    };
    Publish();
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, kIdleStep, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) break;
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
        }
        uint32_t ms = elapsed();
        if (task) {
            velahost::Advance(ms);
            // The caller has its answer when this returns, which is before Publish shows the
            // effects.
            task();
        } else if (restView_ >= 0) {
            velahost::Rest(restView_, restX_, restY_, ms, !restStarted_);
            restStarted_ = true;
        } else {
            velahost::Advance(ms);
        }
        Publish();
    }
    std::function<void()> teardown;
    std::deque<std::function<void()>> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        teardown = std::move(teardown_);
        // Run adds nothing once stopping_ is set, so this takes the last tasks. They run before
        // teardown, while the session is still up.
        left.swap(tasks_);
    }
    for (auto& t : left) t();  // their callers are waiting
    velahost::SetRedrawListener(nullptr);
    if (teardown) teardown();
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
}

void HostLoop::OnRedraw(int view) {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    if (view < 0 || view >= int(pictures_.size()) || !velahost::LastPicture(view, &pixels, &width, &height))
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ViewPicture& p = pictures_[size_t(view)];
        // Copied under the lock, as Picture reads these pixels from other threads.
        p.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
        p.width = width;
        p.height = height;
        ++p.sequence;
        ++frames_;
        ++version_;
    }
    changed_.notify_all();
}

// Not a pure reader: it takes the session's new messages and clears them there, so it must run
// once per step and on the loop's thread.
json HostLoop::Describe() {
    json state;
    json views = json::array();
    for (int v = 0; v < 8; ++v) {
        json camera = json::parse(velahost::CameraJson(v), nullptr, false);
        if (camera.is_discarded() || camera.empty()) continue;
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        velahost::LastPicture(v, &pixels, &width, &height);
        char projection[64];
        if (camera.value("cameraOn", false))
            std::snprintf(projection, sizeof projection, "camera, lens %.1f\u00b0",
                          camera.value("lensAngle", 0.0));
        else
            std::snprintf(projection, sizeof projection, "parallel");
        views.push_back({{"view", v},
                         {"title", "View " + std::to_string(v + 1)},
                         {"projection", projection},
                         {"width", width},
                         {"height", height},
                         {"camera", camera}});
    }
    state["views"] = views;
    state["keyins"] = velahost::KeyinWords();

    // Messages since the last step join the kept ones; the prompt and the message field show
    // the last of their kind.
    for (const velahost::SessionMessage& m : velahost::Messages()) {
        // The number n keeps counting when old messages are dropped, so it still identifies a
        // message after the list has moved on.
        messages_.push_back({{"n", ++messageCount_}, {"field", m.field}, {"type", m.type}, {"text", m.text}});
        if (m.field == "prompt")
            prompt_ = m.text;
        else if (m.field == "tooltip")
            tooltip_ = m.text;
        else
            message_ = {{"field", m.field}, {"type", m.type}, {"text", m.text}};
    }
    velahost::ClearMessages();
    while (messages_.size() > kMessagesKept) messages_.erase(messages_.begin());
    state["messages"] = messages_;
    state["prompt"] = prompt_;
    state["message"] = message_;
    const bool tipShown = IViewManager::GetManager().GetToolTipOwner() != nullptr;
    state["tooltip"] = tipShown ? json(tooltip_) : json(nullptr);

    json dialogs = json::array();
    for (int id : velahost::OpenDialogIds()) {
        json lines = ParseLines(velahost::DialogText(id));
        if (lines.size() < 2) continue;  // a window without items shows nothing
        // The first line describes the dialog itself and the rest its items; it is copied before
        // the erase removes it.
        json dialog = lines[0];
        lines.erase(lines.begin());
        dialog["items"] = lines;
        dialogs.push_back(dialog);
    }
    state["dialogs"] = dialogs;
    for (const char* topic : {"navigation", "editing"}) {
        json answers = json::array();
        for (const std::string& text : velahost::DescribePluginState(topic)) {
            json j = json::parse(text, nullptr, false);
            answers.push_back(j.is_discarded() ? json(text) : j);
        }
        // A single answer stands alone; none or several give an array.
        state[topic] = answers.size() == 1 ? answers[0] : answers;
    }
    return state;
}

void HostLoop::Publish() {
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
    // here.
    std::string text = Describe().dump(-1, ' ', false, json::error_handler_t::replace);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An idle step that changes nothing leaves the versions alone and wakes no stream.
        if (text == state_) return;
        state_ = std::move(text);
        ++stateVersion_;
        ++version_;
    }
    changed_.notify_all();
}

uint64_t HostLoop::WaitForChange(uint64_t seen, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Compares for difference, not order, so a caller that has seen nothing can pass any number
    // not yet in use and gets an answer at once.
    changed_.wait_for(lock, timeout, [&] { return version_ != seen || !running_; });
    return version_;
}

uint64_t HostLoop::Version() {
    std::lock_guard<std::mutex> lock(mutex_);
    return version_;
}

std::string HostLoop::State(uint64_t* stateVersion) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Read under the same lock as the text, so the two belong together.
    if (stateVersion) *stateVersion = stateVersion_;
    return state_;
}

std::vector<uint64_t> HostLoop::PictureSequences() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint64_t> s;
    for (const ViewPicture& p : pictures_) s.push_back(p.sequence);
    return s;
}

bool HostLoop::Picture(int view, std::string* png, uint64_t* sequence) {
    if (view < 0 || view >= int(pictures_.size())) return false;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint64_t seq = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const ViewPicture& p = pictures_[size_t(view)];
        // Needed before the next test: without a picture both sequences are 0 and an empty PNG
        // would pass as current.
        if (p.sequence == 0) return false;
        if (p.pngSequence == p.sequence) {
            *png = p.png;
            *sequence = p.sequence;
            return true;
        }
        pixels = p.pixels;
        width = p.width;
        height = p.height;
        seq = p.sequence;
    }
    // Encoded outside the lock, so that the host thread never waits for it.
    if (!velahost::EncodePicture(pixels.data(), width, height, png)) return false;
    *sequence = seq;
    std::lock_guard<std::mutex> lock(mutex_);
    ViewPicture& p = pictures_[size_t(view)];
    // A redraw during the encoding makes this PNG outdated: the caller still gets it with its own
    // number, but it is not kept for later calls.
    if (p.sequence == seq) {
        p.png = *png;
        p.pngSequence = seq;
    }
    return true;
}

uint64_t HostLoop::FramesPublished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

}  // namespace velahost::web
