// SimulatedCamera: a camera on a pseudo-terminal or the loopback network (its CameraLink). A
// thread reads what the library sends,
// records every byte with its time, cuts the bytes into frames and lets the protocol (a derived
// class) answer each frame. Faults make the camera misbehave in the ways a real one does.
//
// The answers are scheduled on the installed Timeline when the camera starts on a pseudo-terminal
// while one is installed, on the machine's clock otherwise; motion and the recorded times of the
// bytes and frames are always on the machine's clock.
//
// Thread-safety: all public functions may be called from any thread while the camera runs.
// Protocol hooks run on the camera's thread with the camera's lock held. A protocol's destructor
// calls Stop() first, so that the thread has ended before the protocol's part goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/tools/camsim/CameraLink.h"
#include "ptzlink/tools/camsim/Timeline.h"

namespace camsim {

using SimClock = std::chrono::steady_clock;

enum class Fault {
    kNone,
    kSilent,      // reads everything, answers nothing
    kGarbage,     // answers noise instead of each reply
    kPartial,     // answers only the first half of each reply
    kLate,        // answers after lateMs
    kWrongModel,  // names a model that the library does not support
    kVanish,      // hangs up when the next frame arrives, before answering it
};

// One byte the camera received, with the time it arrived.
struct ReceivedByte {
    uint8_t byte;
    SimClock::time_point time;
};

// One frame the camera received, with the time of its first byte.
struct ReceivedFrame {
    Bytes bytes;
    SimClock::time_point time;
};

// A pan/tilt/zoom camera's state, in the protocol's own units.
struct CameraState {
    bool power = true;
    int pan = 0;
    int tilt = 0;
    int zoom = 0;
    int panSpeed = 0;
    int tiltSpeed = 0;
    int panDirection = 0;   // -1 left, 0 still, 1 right
    int tiltDirection = 0;  // -1 down, 0 still, 1 up
    int zoomDirection = 0;  // -1 wide, 0 still, 1 tele
    int brightness = 0;     // Canon brightness, VISCA exposure compensation level
    int iris = 0;
};

class SimulatedCamera : private TimelineMember {
  public:
    virtual ~SimulatedCamera();
    SimulatedCamera(const SimulatedCamera&) = delete;
    SimulatedCamera& operator=(const SimulatedCamera&) = delete;

    // Creates the pseudo-terminal and starts answering. False when no terminal could be made.
    bool Start();
    // Starts answering on the given link (see NetworkLinks.h). False when it cannot be opened.
    bool Start(std::unique_ptr<CameraLink> link);
    // Stops answering and closes the link. The state stays: Start again is a camera switched on.
    void Stop();

    // What a port entry names: the device path that a serial port opens, or the network address.
    std::string Path() const;
    // The link, for its own settings (datagram faults); null before the first Start.
    CameraLink* link() { return link_.get(); }
    // Links linkPath to the device (PseudoTerminal::Link: missing folders are created, only a
    // symbolic link is replaced). False on failure, with the reason in *error when given; a
    // network link has no device to link.
    bool Link(const std::string& linkPath, std::string* error = nullptr);

    // The model text as the catalogue names it ("vc-c4", "visca-0001-0402" ...).
    const std::string& Model() const { return model_; }

    void SetFault(Fault fault, int lateMs = 0);

    // The camera's address on its line (VISCA 1 ... 7; Pelco-D and XOR heads 1 ... 255), 1 unless
    // set: it answers only frames for that address, as one camera of a daisy chain or a bus
    // (see CameraBus.h). answersBroadcasts: whether it is the one that answers VISCA broadcasts
    // (on a chain only one answer comes back).
    void SetAddress(int address, bool answersBroadcasts = true);

    // Shapes the answers from now on: for reply `index` (0-based) of `frame`, the shaper gives an
    // extra delay in milliseconds, or a negative value to withhold that reply. Null: no shaping.
    // It runs on the camera's thread with the camera's lock held.
    using ReplyShaper = std::function<int(const Bytes& frame, size_t index)>;
    void SetReplyShaper(ReplyShaper shaper);

    // The state, as a copy, and a way to set it.
    CameraState State();
    void SetState(const CameraState& state);

    // Every byte received so far (noise too), and the same cut into frames; ClearFrames forgets
    // both.
    std::vector<ReceivedByte> ReceivedBytes();
    std::vector<ReceivedFrame> Frames();
    void ClearFrames();
    // Keeps only the latest `limit` frames (and bytes for as many) from now on, for a camera
    // that runs for long; 0 keeps all. FramesReceived counts every frame since the last
    // ClearFrames, kept or not.
    void KeepRecentFrames(size_t limit);
    size_t FramesReceived();
    // Waits until at least count frames were received since the last ClearFrames, or the
    // timeout passed; returns the frames received.
    std::vector<ReceivedFrame> WaitForFrames(size_t count, std::chrono::milliseconds timeout);
    // Waits until no byte arrived for quietMs (or timeout passed); returns the frames.
    std::vector<ReceivedFrame> WaitForQuiet(std::chrono::milliseconds quiet,
                                            std::chrono::milliseconds timeout);

  protected:
    explicit SimulatedCamera(std::string model) : model_(std::move(model)) {}

    // True when pending holds one whole frame of the protocol.
    virtual bool FrameComplete(const Bytes& pending) const = 0;
    // Answers one frame: appends the replies to send, each after delayMs.
    struct Reply {
        Bytes bytes;
        int delayMs = 0;
    };
    virtual void Answer(const Bytes& frame, std::vector<Reply>* replies) = 0;
    // Noise that carries no frame of the protocol.
    virtual Bytes Noise(size_t length) const = 0;

    // The camera's lock, for a derived class's own setters.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
    // For the protocol hooks (lock held).
    CameraState& state() { return state_; }
    Fault fault() const { return fault_; }
    int address() const { return address_; }
    bool answersBroadcasts() const { return answersBroadcasts_; }
    // Advances continuous moves to now.
    void AdvanceMotion();

  private:
    void Run();
    void HandleFrame(const Bytes& frame, uint64_t tag);
    void SendDue();
    // The time of the answer schedule, in microseconds: the timeline's, or the machine's clock's.
    std::int64_t ScheduleNowUs() const;
    AnswerSchedule Schedule() override;
    void LeaveTimeline();

    const std::string model_;
    std::unique_ptr<CameraLink> link_;
    std::thread thread_;
    bool stop_ = false;

    mutable std::mutex mutex_;      // guards everything below
    Timeline* timeline_ = nullptr;  // set while the camera runs on a timeline
    std::condition_variable received_;
    CameraState state_;
    SimClock::time_point motionAt_ = SimClock::now();
    Fault fault_ = Fault::kNone;
    int lateMs_ = 0;
    bool listening_ = false;  // the thread waits for input, with everything before handled
    int address_ = 1;
    bool answersBroadcasts_ = true;
    ReplyShaper shaper_;
    Bytes pending_;
    SimClock::time_point pendingTime_;
    SimClock::time_point lastByte_ = SimClock::now();
    std::vector<ReceivedFrame> frames_;
    std::vector<ReceivedByte> bytes_;
    size_t keepFrames_ = 0;
    size_t droppedFrames_ = 0;
    struct Scheduled {
        std::int64_t dueUs;  // ScheduleNowUs() time
        Bytes bytes;
        uint64_t tag;
    };
    std::deque<Scheduled> outgoing_;
};

// Parses a fault name ("silent", "garbage", "partial", "late", "wrong-model", "vanish", "none").
bool ParseFault(const std::string& name, Fault* fault);

}  // namespace camsim
