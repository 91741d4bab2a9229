#include "ptzlink/drivers/WorkerThreadDriver.h"

#include <system_error>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/ThreadEnd.h"
#include "ptzlink/serial/SerialChannel.h"

namespace ptz {

WorkerThreadDriver::~WorkerThreadDriver() {
    // The family's destructor has normally done this already; here only the base's part is left.
    MutexLock lock(stopLock_);
    EndWorker();
    openDoneSemaphore_.Close();
}

int WorkerThreadDriver::Open(int cameraNumber) {
    if (worker_.joinable() || IsChannelOpen()) return DriverState::AlreadyOpen;
    // A long drain or notice wait of the channel ends as soon as destruction begins.
    if (familyChannel_)
        familyChannel_->SetStopCheck(
            [](void* self) { return static_cast<WorkerThreadDriver*>(self)->IsStopping(); }, this);
    int result = OpenChannel(cameraNumber);
    if (result != 0) {
        state_ = result;
        return result;
    }
    running_ = 1;
    try {
        worker_ = std::thread([this] {
            WorkerMain();
            workerFinished_.Set();
        });
    } catch (const std::system_error&) {
        running_ = 0;
        {
            RecursiveMutexLock io(ioLock_);
            CloseChannel();
        }
        state_ = DriverState::SetupFailed;
        return DriverState::SetupFailed;
    }
    openDoneSemaphore_.Acquire();
    return openResult_.load();
}

bool WorkerThreadDriver::ConnectionLost() {
    if (!ioLock_.try_lock()) return false;
    const bool gone = IsChannelGone();
    ioLock_.unlock();
    return gone;
}

void WorkerThreadDriver::FailStartup(int state, bool releaseOpen) {
    // The port is let go before the failure shows: whoever sees the state may open the port again.
    {
        RecursiveMutexLock io(ioLock_);
        CloseChannel();
    }
    state_ = state;
    if (releaseOpen) ReleaseOpen(state);
}

void WorkerThreadDriver::ReleaseOpen(int result) {
    openResult_ = result;
    openDoneSemaphore_.Release();
}

void WorkerThreadDriver::WorkerMain() {
    int result = FirstExchange();
    if (result != 0) {
        FailStartup(result, true);
        return;
    }
    state_ = DriverState::Answered;
    const bool released = !OpenWaitsForInitialise();
    if (released) ReleaseOpen(DriverState::Answered);
    result = Initialise();
    if (result != 0) {
        FailStartup(result, !released);
        return;
    }
    // Ready before the state says so: whoever sees state 2 can post at once.
    ready_ = 1;
    ability_ = ReadyAbility();
    state_ = DriverState::Ready;
    if (!released) ReleaseOpen(DriverState::Ready);

    while (commandSemaphore_.Acquire()) {
        do {
            keepPosted_ = false;
            {
                RecursiveMutexLock worker(workerLock_);
                if (running_.load() == 0) return;
                Dispatch(TakeMailbox());
            }
            AfterCommand();
        } while (keepPosted_);
    }
}

void WorkerThreadDriver::Dispatch(const DriverMailbox& m) {
    switch (m.command) {
        case DriverCommand::PowerOn:
            RunPowerOn();
            break;
        case DriverCommand::PowerOff:
            RunPowerOff();
            break;
        case DriverCommand::PowerToggle:
            RunPowerToggle();
            break;
        case DriverCommand::Up:
            RunUp();
            break;
        case DriverCommand::Down:
            RunDown();
            break;
        case DriverCommand::Left:
            RunLeft();
            break;
        case DriverCommand::Right:
            RunRight();
            break;
        case DriverCommand::Stop:
            RunStop();
            break;
        case DriverCommand::Home:
            RunHome();
            break;
        case DriverCommand::ZoomIn:
            RunZoomIn();
            break;
        case DriverCommand::ZoomOut:
            RunZoomOut();
            break;
        case DriverCommand::ZoomStop:
            RunZoomStop();
            break;
        case DriverCommand::BrightUp:
            RunBrightUp();
            break;
        case DriverCommand::BrightDown:
            RunBrightDown();
            break;
        case DriverCommand::SetPos:
            RunSetPos(m.param1, m.param2, static_cast<std::uint16_t>(m.param3));
            break;
        case DriverCommand::SpeedUp:
            RunSpeedUp(m.param1);
            break;
        case DriverCommand::SpeedDown:
            RunSpeedDown(m.param1);
            break;
        case DriverCommand::SpeedLeft:
            RunSpeedLeft(m.param1);
            break;
        case DriverCommand::SpeedRight:
            RunSpeedRight(m.param1);
            break;
        case DriverCommand::StepMove:
            RunStepMove(m.param1, m.param2);
            break;
        case DriverCommand::StepZoom:
            RunStepZoom(static_cast<std::uint16_t>(m.param1));
            break;
        default:
            break;
    }
}

DriverMailbox WorkerThreadDriver::TakeMailbox() {
    MutexLock lock(mailboxLock_);
    posted_ = false;
    return mailbox_;
}

bool WorkerThreadDriver::Post(DriverCommand command, int param1, int param2, int param3) {
    if (!CanServe()) return false;
    {
        MutexLock lock(mailboxLock_);
        mailbox_ = DriverMailbox{command, param1, param2, param3};
        posted_ = true;
    }
    // At the semaphore's limit the worker has a wake-up pending anyway and finds this command.
    commandSemaphore_.Release();
    return true;
}

bool WorkerThreadDriver::Repost(DriverCommand expected) {
    if (!CanServe()) return false;
    // Checked and released under the mailbox lock: a post cannot slip in between.
    MutexLock lock(mailboxLock_);
    if (mailbox_.command != expected) return false;
    return commandSemaphore_.Release();
}

DriverMailbox WorkerThreadDriver::Mailbox() {
    MutexLock lock(mailboxLock_);
    return mailbox_;
}

void WorkerThreadDriver::DiscardPendingCommands(std::int64_t gapMs) {
    while (commandSemaphore_.TryAcquire() || GetClock().WaitMs(commandSemaphore_, gapMs)) {
    }
    // A count that a post adds after this look stays pending; the discarding after the kept
    // command takes it, so the post is carried out once.
    MutexLock lock(mailboxLock_);
    keepPosted_ = posted_;
}

void WorkerThreadDriver::CloseChannel() {
    if (familyChannel_) familyChannel_->ClosePort();
}

bool WorkerThreadDriver::IsChannelOpen() {
    return familyChannel_ && familyChannel_->IsOpen();
}

bool WorkerThreadDriver::IsChannelGone() {
    return familyChannel_ && familyChannel_->PortGone();
}

bool WorkerThreadDriver::WaitForCommand(std::int64_t ms) {
    return GetClock().WaitMs(commandSemaphore_, ms) || commandSemaphore_.IsClosed();
}

bool WorkerThreadDriver::PauseMs(std::int64_t ms) {
    return !GetClock().WaitMs(stopping_, ms);
}

void WorkerThreadDriver::EndWorker() {
    // Closing the semaphore first wakes a worker that waits on it, also inside a command (a speed
    // ramp), so that it lets go of the worker lock; it then finds running cleared and ends.
    stopping_.Set();
    commandSemaphore_.Close();
    {
        RecursiveMutexLock worker(workerLock_);
        running_ = 0;
    }
    EndThread(worker_, workerFinished_);
}

void WorkerThreadDriver::StopWorker() {
    MutexLock lock(stopLock_);
    EndWorker();
    RecursiveMutexLock io(ioLock_);
    CloseChannel();
}

}  // namespace ptz
