#include "ptzlink/drivers/WorkerThreadDriver.h"

#include <system_error>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/ThreadEnd.h"
#include "ptzlink/serial/SerialChannel.h"

namespace ptz {

WorkerThreadDriver::~WorkerThreadDriver() {
    // The family's destructor has normally done this already; here only the base's part is left.
    std::lock_guard<std::mutex> lock(m_stopLock);
    m_stopping.Set();
    m_commandSemaphore.Close();
    {
        std::lock_guard<std::recursive_mutex> worker(m_workerLock);
        m_running = 0;
    }
    EndThread(m_worker, m_workerFinished);
    m_openDoneSemaphore.Close();
}

int WorkerThreadDriver::Open(int cameraNumber) {
    if (m_worker.joinable() || IsChannelOpen()) return DriverState::AlreadyOpen;
    int result = OpenChannel(cameraNumber);
    if (result != 0) {
        m_state = result;
        return result;
    }
    m_running = 1;
    try {
        m_worker = std::thread([this] {
            WorkerMain();
            m_workerFinished.Set();
        });
    } catch (const std::system_error&) {
        m_running = 0;
        {
            std::lock_guard<std::recursive_mutex> io(m_ioLock);
            CloseChannel();
        }
        m_state = DriverState::SetupFailed;
        return DriverState::SetupFailed;
    }
    m_openDoneSemaphore.Acquire();
    return m_state.load();
}

bool WorkerThreadDriver::ConnectionLost() {
    std::unique_lock<std::recursive_mutex> io(m_ioLock, std::try_to_lock);
    return io.owns_lock() && IsChannelGone();
}

void WorkerThreadDriver::FailStartup(int state, bool releaseOpen) {
    // The port is let go before the failure shows: whoever sees the state may open the port again.
    {
        std::lock_guard<std::recursive_mutex> io(m_ioLock);
        CloseChannel();
    }
    m_state = state;
    if (releaseOpen) m_openDoneSemaphore.Release();
}

void WorkerThreadDriver::WorkerMain() {
    int result = FirstExchange();
    if (result != 0) {
        FailStartup(result, true);
        return;
    }
    m_state = DriverState::Answered;
    const bool released = !OpenWaitsForInitialise();
    if (released) m_openDoneSemaphore.Release();
    result = Initialise();
    if (result != 0) {
        FailStartup(result, !released);
        return;
    }
    // Ready before the state says so: whoever sees state 2 can post at once.
    m_ready = 1;
    m_ability = ReadyAbility();
    m_state = DriverState::Ready;
    if (!released) m_openDoneSemaphore.Release();

    while (m_commandSemaphore.Acquire()) {
        do {
            m_keepPosted = false;
            {
                std::lock_guard<std::recursive_mutex> worker(m_workerLock);
                if (m_running.load() == 0) return;
                Execute(TakeMailbox());
            }
            AfterCommand();
        } while (m_keepPosted);
    }
}

DriverMailbox WorkerThreadDriver::TakeMailbox() {
    std::lock_guard<std::mutex> lock(m_mailboxLock);
    m_posted = false;
    return m_mailbox;
}

bool WorkerThreadDriver::Post(DriverCommand command, int param1, int param2, int param3) {
    if (!CanServe()) return false;
    {
        std::lock_guard<std::mutex> lock(m_mailboxLock);
        m_mailbox = DriverMailbox{command, param1, param2, param3};
        m_posted = true;
    }
    // At the semaphore's limit the worker has a wake-up pending anyway and finds this command.
    m_commandSemaphore.Release();
    return true;
}

bool WorkerThreadDriver::Repost(DriverCommand expected) {
    if (!CanServe()) return false;
    // Checked and released under the mailbox lock: a post cannot slip in between.
    std::lock_guard<std::mutex> lock(m_mailboxLock);
    if (m_mailbox.command != expected) return false;
    return m_commandSemaphore.Release();
}

DriverMailbox WorkerThreadDriver::Mailbox() {
    std::lock_guard<std::mutex> lock(m_mailboxLock);
    return m_mailbox;
}

void WorkerThreadDriver::DiscardPendingCommands(std::int64_t gapMs) {
    while (m_commandSemaphore.TryAcquire() || GetClock().WaitMs(m_commandSemaphore, gapMs)) {
    }
    // A count that a post adds after this look stays pending; the discarding after the kept
    // command takes it, so the post is carried out once.
    std::lock_guard<std::mutex> lock(m_mailboxLock);
    m_keepPosted = m_posted;
}

void WorkerThreadDriver::StopChannelWithDriver(SerialChannel& channel) {
    channel.SetStopCheck([](void* self) { return static_cast<WorkerThreadDriver*>(self)->IsStopping(); },
                         this);
}

bool WorkerThreadDriver::WaitForCommand(std::int64_t ms) {
    return GetClock().WaitMs(m_commandSemaphore, ms) || m_commandSemaphore.IsClosed();
}

bool WorkerThreadDriver::PauseMs(std::int64_t ms) {
    return !GetClock().WaitMs(m_stopping, ms);
}

void WorkerThreadDriver::StopWorker() {
    std::lock_guard<std::mutex> lock(m_stopLock);
    // Closing the semaphore first wakes a worker that waits on it, also inside a command (a speed
    // ramp), so that it lets go of the worker lock; it then finds running cleared and ends.
    m_stopping.Set();
    m_commandSemaphore.Close();
    {
        std::lock_guard<std::recursive_mutex> worker(m_workerLock);
        m_running = 0;
    }
    EndThread(m_worker, m_workerFinished);
    std::lock_guard<std::recursive_mutex> io(m_ioLock);
    CloseChannel();
}

}  // namespace ptz
