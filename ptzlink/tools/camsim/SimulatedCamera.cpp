/*
 * Runs a camera thread that reads bytes from a link, cuts them into frames, lets the derived
 * protocol answer them and sends each reply when it falls due. Run collects the input, HandleFrame
 * turns a frame into scheduled replies, and SendDue sends those whose time has come. The state,
 * the records and the reply queue are shared under mutex_, and callers waiting for input sleep on
 * received_. Due times come from ScheduleNowUs, so they follow the timeline if one was joined;
 * motion and the recorded times use SimClock.
 */
#include "ptzlink/tools/camsim/SimulatedCamera.h"

#include <algorithm>
#include <chrono>

namespace camsim {
namespace {
constexpr size_t kBytesPerKeptFrame = 16;  // the byte record kept beside a window of frames
}  // namespace

SimulatedCamera::~SimulatedCamera() {
    Stop();
}

bool SimulatedCamera::Start() {
    return Start(MakePseudoTerminalLink());
}

bool SimulatedCamera::Start(std::unique_ptr<CameraLink> link) {
    // The old thread must have ended before link_ is replaced, because Run calls Receive on it
    // without the lock.
    Stop();
    if (!link || !link->Open()) return false;
    link_ = std::move(link);
    // Schedule needs HasUnread to tell whether the camera is idle, so a link that cannot report
    // unread input stays on the machine's clock.
    Timeline* timeline = link_->CanReportUnread() ? CurrentTimeline() : nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Replies left from an earlier run may carry due times of another clock, and a
        // half-received frame would spoil the first new one.
        outgoing_.clear();
        pending_.clear();
        listening_ = false;
        stop_ = false;
        timeline_ = timeline;
    }
    if (timeline) {
        // The flag must fall before the bytes leave the link. Otherwise, between the read and
        // their handling, HasUnread would be false and listening_ still true, and Schedule would
        // report the camera idle with input in hand.
        link_->SetBeforeRead([this] {
            std::lock_guard<std::mutex> lock(mutex_);
            listening_ = false;
        });
        timeline->Join(this);
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SimulatedCamera::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // Only once stop_ is set: from then on nothing is sent, so the answers scheduled in the
    // timeline's time are never compared with the machine's clock, on which all would look due.
    LeaveTimeline();
    if (thread_.joinable()) thread_.join();
    // Closed after the join, so the thread is no longer inside Receive.
    if (link_) link_->Close();
}

void SimulatedCamera::LeaveTimeline() {
    Timeline* timeline = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        timeline = timeline_;
        timeline_ = nullptr;
    }
    // Outside the lock: the timeline asks for the schedule with its own lock held.
    if (timeline) timeline->Leave(this);
}

// Called with mutex_ held, because LeaveTimeline may clear timeline_ from another thread.
std::int64_t SimulatedCamera::ScheduleNowUs() const {
    if (timeline_) return timeline_->NowUs();
    return std::chrono::duration_cast<std::chrono::microseconds>(SimClock::now().time_since_epoch()).count();
}

AnswerSchedule SimulatedCamera::Schedule() {
    std::lock_guard<std::mutex> lock(mutex_);
    AnswerSchedule schedule;
    const bool open = link_ && link_->IsOpen();
    if (!open) return schedule;  // a camera that hung up sends nothing more
    if (!outgoing_.empty()) schedule.nextDueUs = outgoing_.front().dueUs;
    // A reply that is already due counts as work: with the time at 5000, one due at 5000 keeps the
    // camera busy, while one due at 7000 lets it be idle.
    schedule.idle =
        listening_ && !link_->HasUnread() && !(schedule.nextDueUs && *schedule.nextDueUs <= ScheduleNowUs());
    return schedule;
}

std::string SimulatedCamera::Path() const {
    return link_ ? link_->Address() : std::string();
}

bool SimulatedCamera::Link(const std::string& linkPath, std::string* error) {
    if (!link_) {
        if (error) *error = "the camera has not been started";
        return false;
    }
    return link_->Link(linkPath, error);
}

void SimulatedCamera::SetFault(Fault fault, int lateMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    fault_ = fault;
    lateMs_ = lateMs;
}

void SimulatedCamera::SetReplyShaper(ReplyShaper shaper) {
    std::lock_guard<std::mutex> lock(mutex_);
    shaper_ = std::move(shaper);
}

CameraState SimulatedCamera::State() {
    std::lock_guard<std::mutex> lock(mutex_);
    AdvanceMotion();
    return state_;
}

void SimulatedCamera::SetState(const CameraState& state) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = state;
    // Restarts the motion clock, so that time passed before this call does not move the new state.
    motionAt_ = SimClock::now();
}

std::vector<ReceivedByte> SimulatedCamera::ReceivedBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

std::vector<ReceivedFrame> SimulatedCamera::Frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

void SimulatedCamera::ClearFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
    bytes_.clear();
    droppedFrames_ = 0;
}

void SimulatedCamera::KeepRecentFrames(size_t limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    keepFrames_ = limit;
}

size_t SimulatedCamera::FramesReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With 100 frames trimmed and 130 kept, this gives 230.
    return droppedFrames_ + frames_.size();
}

std::vector<ReceivedFrame> SimulatedCamera::WaitForFrames(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    received_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
    return frames_;
}

std::vector<ReceivedFrame> SimulatedCamera::WaitForQuiet(std::chrono::milliseconds quiet,
                                                         std::chrono::milliseconds timeout) {
    const auto end = SimClock::now() + timeout;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        auto now = SimClock::now();
        // A byte that completes no frame wakes nobody, so the end of the quiet time is worked out
        // afresh after each wait. With quiet at 50 ms and the last byte at 100, the wait ends at
        // 150; a byte at 130 moves the end to 180.
        if (now >= end || now - lastByte_ >= quiet) return frames_;
        received_.wait_until(lock, std::min(end, lastByte_ + quiet));
    }
}

void SimulatedCamera::SetAddress(int address, bool answersBroadcasts) {
    std::lock_guard<std::mutex> lock(mutex_);
    address_ = address;
    answersBroadcasts_ = answersBroadcasts;
}

void SimulatedCamera::AdvanceMotion() {
    auto now = SimClock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - motionAt_).count();
    motionAt_ = now;
    // One unit per speed step every 100 milliseconds: slow enough to stop inside the range.
    state_.pan += static_cast<int>(state_.panDirection * state_.panSpeed * ms / 100);
    // Speed 32 held for 500 ms gives 32 * 500 / 100 = 160 units. Zoom has no speed and moves one
    // unit per millisecond.
    state_.tilt += static_cast<int>(state_.tiltDirection * state_.tiltSpeed * ms / 100);
    state_.zoom += static_cast<int>(state_.zoomDirection * ms);
    state_.pan = std::clamp(state_.pan, 0, 0xFFFF);
    state_.tilt = std::clamp(state_.tilt, 0, 0xFFFF);
    state_.zoom = std::clamp(state_.zoom, 0, 0xFFFF);
}

void SimulatedCamera::Run() {
    std::vector<Arrival> arrivals;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            // Set only here, after the previous round's frames were handled and its due replies
            // sent.
            listening_ = true;
        }
        arrivals.clear();
        // The short wait brings the loop back to stop_ and SendDue even when no input comes.
        link_->Receive(2, &arrivals);
        if (!arrivals.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            listening_ = false;
        }
        for (const Arrival& arrival : arrivals) {
            const auto now = SimClock::now();
            for (uint8_t byte : arrival.bytes) {
                Bytes frame;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (pending_.empty()) pendingTime_ = now;
                    pending_.push_back(byte);
                    bytes_.push_back({byte, now});
                    // With a limit of 10 frames the record is cut at 320 bytes, back to the latest
                    // 160.
                    if (keepFrames_ > 0 && bytes_.size() >= 2 * kBytesPerKeptFrame * keepFrames_)
                        bytes_.erase(bytes_.begin(), bytes_.end() - static_cast<std::ptrdiff_t>(
                                                                        kBytesPerKeptFrame * keepFrames_));
                    lastByte_ = now;
                    if (!FrameComplete(pending_)) {
                        if (pending_.size() > 64) pending_.clear();  // noise without a frame end
                        continue;
                    }
                    // The swap also leaves pending_ empty for the next frame.
                    frame.swap(pending_);
                    frames_.push_back({frame, pendingTime_});
                    // Trimmed by half the window at a time, so a frame costs no copy of the rest.
                    if (keepFrames_ > 0 && frames_.size() >= 2 * keepFrames_) {
                        const size_t drop = frames_.size() - keepFrames_;
                        frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(drop));
                        droppedFrames_ += drop;
                    }
                }
                received_.notify_all();
                // Called outside the block above, because HandleFrame takes the same non-recursive
                // lock.
                HandleFrame(frame, arrival.tag);
                // Once the link has hung up, the remaining bytes of this arrival are not handled.
                if (!link_->IsOpen()) break;
            }
        }
        SendDue();
    }
}

void SimulatedCamera::HandleFrame(const Bytes& frame, uint64_t tag) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The frame is already in the record, but it is neither carried out nor answered.
    if (fault_ == Fault::kVanish) {
        link_->Close();
        return;
    }
    std::vector<Reply> replies;
    AdvanceMotion();
    Answer(frame, &replies);
    // Checked after Answer, so a silent camera still carries out its commands.
    if (fault_ == Fault::kSilent) return;
    const std::int64_t now = ScheduleNowUs();
    for (size_t index = 0; index < replies.size(); ++index) {
        const Reply& reply = replies[index];
        // The index counts the protocol's replies, so withholding one does not renumber those
        // after it.
        const int shaped = shaper_ ? shaper_(frame, index) : 0;
        if (shaped < 0) continue;
        Bytes bytes = reply.bytes;
        if (fault_ == Fault::kGarbage) {
            bytes = Noise(bytes.size());
        } else if (fault_ == Fault::kPartial) {
            // The half is rounded down: seven bytes become three, and a single byte becomes an
            // empty reply.
            bytes.resize(bytes.size() / 2);
        }
        // The delays add up: 20 ms from the protocol, 30 from the shaper and 100 for lateness make
        // the reply due 150000 microseconds from now.
        int delay = reply.delayMs + shaped + (fault_ == Fault::kLate ? lateMs_ : 0);
        outgoing_.push_back({now + std::int64_t{delay} * 1000, std::move(bytes), tag});
    }
    // Schedule and SendDue look only at the front, so the earliest reply must stand there. The
    // stable sort keeps replies due at the same time in the order they were queued.
    std::stable_sort(outgoing_.begin(), outgoing_.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.dueUs < b.dueUs; });
}

void SimulatedCamera::SendDue() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;  // a camera being switched off sends nothing more
    const std::int64_t now = ScheduleNowUs();
    // Replies still queued when the link closes stay unsent until the next Start clears them.
    while (!outgoing_.empty() && outgoing_.front().dueUs <= now && link_->IsOpen()) {
        link_->Send(outgoing_.front().bytes, outgoing_.front().tag);
        outgoing_.pop_front();
    }
}

bool ParseFault(const std::string& name, Fault* fault) {
    static const struct {
        const char* name;
        Fault fault;
    } kNames[] = {{"none", Fault::kNone},       {"silent", Fault::kSilent},
                  {"garbage", Fault::kGarbage}, {"partial", Fault::kPartial},
                  {"late", Fault::kLate},       {"wrong-model", Fault::kWrongModel},
                  {"vanish", Fault::kVanish}};
    for (const auto& n : kNames) {
        if (name == n.name) {
            *fault = n.fault;
            return true;
        }
    }
    // An unknown name leaves *fault as it was.
    return false;
}

}  // namespace camsim
