// StarFrameDriver: drives a pan/tilt/zoom camera of the asterisk-framed ASCII protocol (type
// code 5): eleven-byte frames that begin with "*2B", each answered by anything that begins with
// "*2B". Moves, stop, zoom, brightness and the extra camera function behind PowerToggle are
// posted to the worker; of the commands posted while one runs the newest is carried out right
// after it, and the counts that piled up are dropped. Brightness and the extra
// function send their frame and, when it was answered, the lens stop frame 25 ms later.
//
// Thread-safety: as WorkerThreadDriver.
#pragma once

#include "ptzlink/drivers/StarFrame.h"
#include "ptzlink/drivers/WorkerThreadDriver.h"
#include "ptzlink/serial/BlockingProfile.h"

namespace ptz {

class StarFrameDriver : public WorkerThreadDriver {
  public:
    StarFrameDriver();
    ~StarFrameDriver() override;

    static constexpr int kAbility = 3;
    static constexpr int kStartupWaitMs = 100;  // between the start-up stop frame and its answer
    static constexpr int kLensStopDelayMs = 25;

  protected:
    int OpenChannel(int cameraNumber) override;
    int FirstExchange() override;
    int ReadyAbility() override { return kAbility; }
    void RunUp() override { Exchange(starframe::UpFrame()); }
    void RunDown() override { Exchange(starframe::DownFrame()); }
    void RunLeft() override { Exchange(starframe::LeftFrame()); }
    void RunRight() override { Exchange(starframe::RightFrame()); }
    void RunStop() override { Exchange(starframe::StopFrame()); }
    void RunZoomIn() override { Exchange(starframe::ZoomInFrame()); }
    void RunZoomOut() override { Exchange(starframe::ZoomOutFrame()); }
    void RunZoomStop() override { Exchange(starframe::LensStopFrame()); }
    void RunPowerToggle() override { ExchangeThenLensStop(starframe::FunctionFrame()); }
    void RunBrightUp() override { ExchangeThenLensStop(starframe::BrightUpFrame()); }
    void RunBrightDown() override { ExchangeThenLensStop(starframe::BrightDownFrame()); }
    // Drops the counts that piled up while the command ran (a post among them is kept).
    void AfterCommand() override { DiscardPendingCommands(1); }

  private:
    // Writes a frame, waits waitMs, and makes one read of up to eleven bytes; true when it
    // begins with "*2B".
    bool Exchange(const starframe::Frame& frame, int waitMs = 0);
    // A frame and, when it was answered, the lens stop frame after 25 ms; one I/O lock hold.
    void ExchangeThenLensStop(const starframe::Frame& frame);

    BlockingProfile channel_ PTZ_GUARDED_BY(IoLock());
};

}  // namespace ptz
