// WorkerThreadDriver: the base of the drivers that talk to their camera on a worker thread of their
// own. It owns the command flow: the posting operations of the commands a family declares, the
// one-entry command mailbox, the command semaphore, the one dispatch that hands each command to the
// family's step for it, the open-done semaphore, the running/ready/state/ability fields, the I/O
// lock and the worker lock, the common Open and worker skeletons, and a destruction that waits for
// the worker.
//
// A family declares the commands it carries out (a CommandSet given to the constructor) and fills
// in the hooks below: how its port is opened and closed, its first exchange with the camera, its
// initialisation, and one step per command. A posting operation of a declared command stores the
// command with its parameters in the mailbox and wakes the worker; the others keep the CameraDriver
// defaults. A family overrides a posting operation only for what it does on the caller's side
// (waits, parameter scaling, speed ramps) and then calls Post(). Its direct queries (on the
// caller's thread) check CanServe() and hold IoLock() for each exchange.
//
// Posts and counts: Post stores a command and adds a count; Repost only adds a count, so that the
// worker carries out the stored command again. A family that drops piled-up counts after each
// command (DiscardPendingCommands) still never loses a post: a command posted while another runs
// is carried out right after it, and of several such posts the newest.
//
// Destruction: every class that derives from this one and adds members or overrides calls
// StopWorker() first in its destructor, so that the worker has ended before those members go.
//
// Thread-safety: the posting operations, GetState and GetAbility may be called from any thread at
// any time after construction; Open is called once, from one thread; destruction must not overlap
// any other call. The steps run on the worker thread with the worker lock held.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <thread>

#include "ptzlink/drivers/CameraDriver.h"
#include "ptzlink/drivers/DriverCommand.h"
#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/CountingSemaphore.h"
#include "ptzlink/platform/WakeSignal.h"

namespace ptz {

class SerialChannel;

// The command mailbox: one command with up to three parameters. Posting overwrites it.
struct DriverMailbox {
    DriverCommand command = DriverCommand::None;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;
};

// The commands a family carries out.
class CommandSet {
  public:
    constexpr CommandSet(std::initializer_list<DriverCommand> commands) {
        for (DriverCommand c : commands) bits_ |= Bit(c);
    }
    constexpr bool Has(DriverCommand c) const { return (bits_ & Bit(c)) != 0; }

  private:
    static constexpr std::uint32_t Bit(DriverCommand c) { return std::uint32_t{1} << static_cast<int>(c); }
    std::uint32_t bits_ = 0;
};

class WorkerThreadDriver : public CameraDriver {
  public:
    ~WorkerThreadDriver() override;

    // The posting operations: true when the command is one the family carries out and the driver
    // is running and ready (the command is then stored and the worker woken); false otherwise.
    bool PowerOn() override { return PostDeclared(DriverCommand::PowerOn); }
    bool PowerOff() override { return PostDeclared(DriverCommand::PowerOff); }
    bool PowerToggle() override { return PostDeclared(DriverCommand::PowerToggle); }
    bool SpeedUp(int speed) override { return PostDeclared(DriverCommand::SpeedUp, speed); }
    bool Up() override { return PostDeclared(DriverCommand::Up); }
    bool SpeedDown(int speed) override { return PostDeclared(DriverCommand::SpeedDown, speed); }
    bool Down() override { return PostDeclared(DriverCommand::Down); }
    bool SpeedLeft(int speed) override { return PostDeclared(DriverCommand::SpeedLeft, speed); }
    bool Left() override { return PostDeclared(DriverCommand::Left); }
    bool SpeedRight(int speed) override { return PostDeclared(DriverCommand::SpeedRight, speed); }
    bool Right() override { return PostDeclared(DriverCommand::Right); }
    bool StepMove(int dx, int dy) override { return PostDeclared(DriverCommand::StepMove, dx, dy); }
    bool StepZoom(int zoom) override { return PostDeclared(DriverCommand::StepZoom, zoom); }
    bool Stop() override { return PostDeclared(DriverCommand::Stop); }
    bool ZoomIn() override { return PostDeclared(DriverCommand::ZoomIn); }
    bool ZoomOut() override { return PostDeclared(DriverCommand::ZoomOut); }
    bool ZoomStop() override { return PostDeclared(DriverCommand::ZoomStop); }
    bool Home() override { return PostDeclared(DriverCommand::Home); }
    bool BrightUp() override { return PostDeclared(DriverCommand::BrightUp); }
    bool BrightDown() override { return PostDeclared(DriverCommand::BrightDown); }
    bool SetPos(int pan, int tilt, std::uint16_t zoom) override {
        return PostDeclared(DriverCommand::SetPos, pan, tilt, zoom);
    }

    // The common skeleton: −2 when the port is already open or a worker exists; the family's
    // OpenChannel failure otherwise; else starts the worker and returns the state it reports
    // once it releases the open-done semaphore.
    int Open(int cameraNumber) override;
    int GetState() override { return state_.load(); }
    int GetAbility() override { return ability_.load(); }
    // Asks the family whether its port has gone; false while an exchange holds the I/O lock (that
    // exchange sees a lost port itself, and the next check reports it).
    bool ConnectionLost() override;

  protected:
    // commands: what the family carries out; its posting operations post exactly these. channel:
    // the family's serial channel (a member, not yet constructed here), or null for a family
    // without one; with it, the base closes and watches that channel and lets its loops of many
    // reads end as soon as destruction begins.
    explicit WorkerThreadDriver(CommandSet commands, SerialChannel* channel = nullptr)
        : commands_(commands), familyChannel_(channel) {}

    // --- Family hooks -----------------------------------------------------------------------
    // Opens and configures the port of `cameraNumber` (and whatever the family sends before its
    // worker starts). Returns 0 or a failure state; on failure everything opened is closed again.
    virtual int OpenChannel(int cameraNumber) = 0;
    // Closes the port; a closed port ignores it. Called with the I/O lock held. The defaults work
    // on the channel given to the constructor (without one: nothing, false, false).
    virtual void CloseChannel() PTZ_REQUIRES(ioLock_);
    virtual bool IsChannelOpen();
    // True when the open port's device has gone. Called with the I/O lock held.
    virtual bool IsChannelGone() PTZ_REQUIRES(ioLock_);
    // The worker's first exchange. 0 when the camera answered, else the failure state.
    virtual int FirstExchange() = 0;
    // The initialisation after the first exchange. 0 on success, else the failure state.
    virtual int Initialise() { return 0; }
    // The ability value reported once ready.
    virtual int ReadyAbility() = 0;
    // The steps: one per command, called by the dispatch on the worker thread with the worker
    // lock held and the parameters the command was posted with. Each does nothing by default.
    virtual void RunPowerOn() {}
    virtual void RunPowerOff() {}
    virtual void RunPowerToggle() {}
    virtual void RunUp() {}
    virtual void RunDown() {}
    virtual void RunLeft() {}
    virtual void RunRight() {}
    virtual void RunStop() {}
    virtual void RunHome() {}
    virtual void RunZoomIn() {}
    virtual void RunZoomOut() {}
    virtual void RunZoomStop() {}
    virtual void RunBrightUp() {}
    virtual void RunBrightDown() {}
    virtual void RunSetPos(int /*pan*/, int /*tilt*/, std::uint16_t /*zoom*/) {}
    virtual void RunSpeedUp(int /*speed*/) {}
    virtual void RunSpeedDown(int /*speed*/) {}
    virtual void RunSpeedLeft(int /*speed*/) {}
    virtual void RunSpeedRight(int /*speed*/) {}
    virtual void RunStepMove(int /*dx*/, int /*dy*/) {}
    virtual void RunStepZoom(std::uint16_t /*zoom*/) {}
    // Called on the worker after each command, with the worker lock released: the family's rule
    // for semaphore counts that piled up meanwhile (the default carries each of them out).
    virtual void AfterCommand() {}
    // True when Open should return only after the initialisation has ended (the default returns as
    // soon as the first exchange succeeded).
    virtual bool OpenWaitsForInitialise() { return false; }

    // --- Services for the family --------------------------------------------------------------
    // The posting rule: when running and ready, store the command, release the command semaphore
    // once and return true; otherwise change nothing and return false.
    bool Post(DriverCommand command, int param1 = 0, int param2 = 0, int param3 = 0);
    // Releases the command semaphore once more (the mailbox stays) when running and ready and the
    // mailbox still holds `expected`; a newer post is never repeated in its place.
    bool Repost(DriverCommand expected);
    // A copy of the mailbox as it stands.
    DriverMailbox Mailbox();
    // Running and ready: a direct query may talk to the camera.
    bool CanServe() { return running_.load() != 0 && ready_.load() != 0; }
    bool IsRunning() { return running_.load() != 0; }
    // True once destruction has begun; long steps inside a command should end early.
    bool IsStopping() { return stopping_.IsSet(); }
    // Consumes, without carrying anything out, every pending count of the command semaphore and every
    // count that arrives within `gapMs` (clock time) of the previous one. A command posted since the
    // worker took the mailbox is kept: the worker carries it out next, without waiting.
    void DiscardPendingCommands(std::int64_t gapMs);
    // Waits on the command semaphore for at most `ms` (clock time); true when a count was taken or
    // the driver is being destroyed (so that a loop inside a command ends).
    bool WaitForCommand(std::int64_t ms);
    // Sleeps `ms` of clock time unless the driver is being destroyed; false when cut short.
    bool PauseMs(std::int64_t ms);
    // Stops the worker and waits until it has ended, then closes the port. Idempotent.
    void StopWorker();
    // The recursive lock that every request/reply exchange holds.
    RecursiveMutex& IoLock() PTZ_RETURN_CAPABILITY(ioLock_) { return ioLock_; }

    std::atomic<int> running_{0};
    std::atomic<int> ready_{0};
    std::atomic<int> state_{-1};
    std::atomic<int> ability_{0};

  private:
    // Post() for a command the family declared; false for the others.
    bool PostDeclared(DriverCommand command, int param1 = 0, int param2 = 0, int param3 = 0) {
        return commands_.Has(command) && Post(command, param1, param2, param3);
    }
    // Hands one command to its step.
    void Dispatch(const DriverMailbox& mailbox) PTZ_REQUIRES(workerLock_);
    void WorkerMain();
    // Stops the worker and waits until it has ended. With stopLock_ held.
    void EndWorker() PTZ_REQUIRES(stopLock_);
    void FailStartup(int state, bool releaseOpen);
    // Lets Open return `result`.
    void ReleaseOpen(int result);
    // The mailbox for the worker to carry out; from then on a post counts as new.
    DriverMailbox TakeMailbox();

    const CommandSet commands_;
    SerialChannel* const familyChannel_;  // the family's member; null for a family without one
    Mutex mailboxLock_;                   // between posters and the worker
    DriverMailbox mailbox_ PTZ_GUARDED_BY(mailboxLock_);
    bool posted_ PTZ_GUARDED_BY(mailboxLock_) = false;  // a post came after the worker last took the mailbox
    bool keepPosted_ = false;  // worker only: carry out the mailbox again without waiting
    CountingSemaphore commandSemaphore_{0, 1024};
    CountingSemaphore openDoneSemaphore_{0, 1024};
    // What Open returns, set by the worker before it releases Open: the state at that moment, not a
    // later one (an initialisation that fails while the caller is still waking up comes after it).
    std::atomic<int> openResult_{0};
    WakeSignal stopping_;        // set when destruction begins; cuts PauseMs short
    WakeSignal workerFinished_;  // set by the worker as its last step
    RecursiveMutex ioLock_;      // held by every exchange with the camera
    RecursiveMutex workerLock_;  // held by the worker for the whole of one command
    std::thread worker_;
    Mutex stopLock_;  // serialises StopWorker
};

}  // namespace ptz
