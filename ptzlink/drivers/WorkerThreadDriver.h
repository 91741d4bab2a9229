// WorkerThreadDriver: the base of the drivers that talk to their camera on a worker thread of their
// own. It holds the shared machinery: the one-entry command mailbox, the command semaphore, the
// open-done semaphore, the running/ready/state/ability fields, the I/O lock and the worker lock, the
// common Open and worker skeletons, and a destruction that waits for the worker.
//
// A family fills in the hooks below: how its port is opened and closed, its first exchange with the
// camera, its initialisation, and what each command does. Its posting operations call Post(); its
// direct queries (on the caller's thread) check CanServe() and hold IoLock() for each exchange.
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
// any other call.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ptzlink/drivers/CameraDriver.h"
#include "ptzlink/drivers/DriverCommand.h"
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

class WorkerThreadDriver : public CameraDriver {
  public:
    ~WorkerThreadDriver() override;

    // The common skeleton: −2 when the port is already open or a worker exists; the family's
    // OpenChannel failure otherwise; else starts the worker and returns the state it reports
    // once it releases the open-done semaphore.
    int Open(int cameraNumber) override;
    int GetState() override { return m_state.load(); }
    int GetAbility() override { return m_ability.load(); }
    // Asks the family whether its port has gone; false while an exchange holds the I/O lock (that
    // exchange sees a lost port itself, and the next check reports it).
    bool ConnectionLost() override;

  protected:
    WorkerThreadDriver() = default;

    // --- Family hooks -----------------------------------------------------------------------
    // Opens and configures the port of `cameraNumber` (and whatever the family sends before its
    // worker starts). Returns 0 or a failure state; on failure everything opened is closed again.
    virtual int OpenChannel(int cameraNumber) = 0;
    // Closes the port; a closed port ignores it. Called with the I/O lock held.
    virtual void CloseChannel() = 0;
    virtual bool IsChannelOpen() = 0;
    // True when the open port's device has gone. Called with the I/O lock held. Default false.
    virtual bool IsChannelGone() { return false; }
    // The worker's first exchange. 0 when the camera answered, else the failure state.
    virtual int FirstExchange() = 0;
    // The initialisation after the first exchange. 0 on success, else the failure state.
    virtual int Initialise() { return 0; }
    // The ability value reported once ready.
    virtual int ReadyAbility() = 0;
    // Carries out one command; called on the worker thread with the worker lock held.
    virtual void Execute(const DriverMailbox& mailbox) = 0;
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
    bool CanServe() { return m_running.load() != 0 && m_ready.load() != 0; }
    bool IsRunning() { return m_running.load() != 0; }
    // True once destruction has begun; long steps inside a command should end early.
    bool IsStopping() { return m_stopping.IsSet(); }
    // Lets `channel`'s loops of many reads end as soon as destruction begins (call it once, in the
    // family's constructor).
    void StopChannelWithDriver(SerialChannel& channel);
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
    std::recursive_mutex& IoLock() { return m_ioLock; }

    std::atomic<int> m_running{0};
    std::atomic<int> m_ready{0};
    std::atomic<int> m_state{-1};
    std::atomic<int> m_ability{0};

  private:
    void WorkerMain();
    void FailStartup(int state, bool releaseOpen);
    // The mailbox for the worker to carry out; from then on a post counts as new.
    DriverMailbox TakeMailbox();

    std::mutex m_mailboxLock;  // guards m_mailbox and m_posted between posters and the worker
    DriverMailbox m_mailbox;
    bool m_posted = false;      // a post came after the worker last took the mailbox
    bool m_keepPosted = false;  // worker only: carry out the mailbox again without waiting
    CountingSemaphore m_commandSemaphore{0, 1024};
    CountingSemaphore m_openDoneSemaphore{0, 1024};
    WakeSignal m_stopping;              // set when destruction begins; cuts PauseMs short
    WakeSignal m_workerFinished;        // set by the worker as its last step
    std::recursive_mutex m_ioLock;      // held by every exchange with the camera
    std::recursive_mutex m_workerLock;  // held by the worker for the whole of one command
    std::thread m_worker;
    std::mutex m_stopLock;  // serialises StopWorker
};

}  // namespace ptz
