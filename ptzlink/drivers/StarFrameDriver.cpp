#include "ptzlink/drivers/StarFrameDriver.h"

#include "ptzlink/drivers/DriverState.h"

namespace ptz {
namespace {

using namespace starframe;

// Read interval 80 ms, read total 80 ms constant, write total 80 ms per byte plus 80.
constexpr SerialTimeouts kTimeouts{80, 0, 80, 80, 80};

}  // namespace

StarFrameDriver::StarFrameDriver() {
    StopChannelWithDriver(m_channel);  // a long drain ends when the driver goes
}

StarFrameDriver::~StarFrameDriver() {
    StopWorker();
}

int StarFrameDriver::OpenChannel(int cameraNumber) {
    return m_channel.OpenPort(cameraNumber, kTimeouts);
}

int StarFrameDriver::FirstExchange() {
    std::lock_guard<std::recursive_mutex> io(IoLock());
    m_channel.DrainInput();
    return Exchange(StopFrame(), kStartupWaitMs) ? 0 : DriverState::NoAnswer;
}

bool StarFrameDriver::Exchange(const Frame& frame, int waitMs) {
    std::lock_guard<std::recursive_mutex> io(IoLock());
    if (!m_channel.Write(frame.data(), frame.size())) return false;
    if (waitMs > 0 && !PauseMs(waitMs)) return false;
    std::uint8_t reply[11];
    std::size_t count = sizeof(reply);
    return m_channel.Read(reply, &count) && ReplyAccepted(reply, count);
}

void StarFrameDriver::ExchangeThenLensStop(const Frame& frame) {
    std::lock_guard<std::recursive_mutex> io(IoLock());
    if (!Exchange(frame)) return;
    if (!PauseMs(kLensStopDelayMs)) return;
    Exchange(LensStopFrame());
}

void StarFrameDriver::Execute(const DriverMailbox& mailbox) {
    switch (mailbox.command) {
        case DriverCommand::Up:
            Exchange(UpFrame());
            break;
        case DriverCommand::Down:
            Exchange(DownFrame());
            break;
        case DriverCommand::Left:
            Exchange(LeftFrame());
            break;
        case DriverCommand::Right:
            Exchange(RightFrame());
            break;
        case DriverCommand::Stop:
            Exchange(StopFrame());
            break;
        case DriverCommand::ZoomIn:
            Exchange(ZoomInFrame());
            break;
        case DriverCommand::ZoomOut:
            Exchange(ZoomOutFrame());
            break;
        case DriverCommand::ZoomStop:
            Exchange(LensStopFrame());
            break;
        case DriverCommand::PowerToggle:
            ExchangeThenLensStop(FunctionFrame());
            break;
        case DriverCommand::BrightUp:
            ExchangeThenLensStop(BrightUpFrame());
            break;
        case DriverCommand::BrightDown:
            ExchangeThenLensStop(BrightDownFrame());
            break;
        default:
            break;
    }
}

}  // namespace ptz
