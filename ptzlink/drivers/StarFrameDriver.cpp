/*
 * Runs the commands posted to the worker as write-then-read exchanges on channel_. FirstExchange
 * uses a stop frame to find out whether a camera answers, and Exchange does the same work for the
 * later commands. The I/O lock is taken again in nested calls, so it has to be recursive.
 */
#include "ptzlink/drivers/StarFrameDriver.h"

#include "ptzlink/drivers/DriverState.h"

namespace ptz {
namespace {

using namespace starframe;

// Read interval 80 ms, read total 80 ms constant, write total 80 ms per byte plus 80.
constexpr SerialTimeouts kTimeouts{80, 0, 80, 80, 80};

}  // namespace

StarFrameDriver::StarFrameDriver()
    : WorkerThreadDriver(
          {DriverCommand::PowerToggle, DriverCommand::Up, DriverCommand::Down, DriverCommand::Left,
           DriverCommand::Right, DriverCommand::Stop, DriverCommand::ZoomIn, DriverCommand::ZoomOut,
           DriverCommand::ZoomStop, DriverCommand::BrightUp, DriverCommand::BrightDown},
          &channel_) {}

// The worker must end here: channel_ and the Run overrides belong to this class and are gone when
// the base destructor runs.
StarFrameDriver::~StarFrameDriver() {
    StopWorker();
}

int StarFrameDriver::OpenChannel(int cameraNumber) {
    RecursiveMutexLock io(IoLock());
    return channel_.OpenPort(cameraNumber, kTimeouts);
}

int StarFrameDriver::FirstExchange() {
    RecursiveMutexLock io(IoLock());
    channel_.DrainInput();
    return Exchange(StopFrame(), kStartupWaitMs) ? 0 : DriverState::NoAnswer;
}

bool StarFrameDriver::Exchange(const Frame& frame, int waitMs) {
    RecursiveMutexLock io(IoLock());
    if (!channel_.Write(frame.data(), frame.size())) return false;
    if (waitMs > 0 && !PauseMs(waitMs)) return false;
    std::uint8_t reply[11];
    std::size_t count = sizeof(reply);
    return channel_.Read(reply, &count) && ReplyAccepted(reply, count);
}

// An unanswered first frame or an interrupted pause ends the sequence without the lens stop.
void StarFrameDriver::ExchangeThenLensStop(const Frame& frame) {
    RecursiveMutexLock io(IoLock());
    if (!Exchange(frame)) return;
    if (!PauseMs(kLensStopDelayMs)) return;
    Exchange(LensStopFrame());
}

}  // namespace ptz
