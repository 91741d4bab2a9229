// ViscaDriver: drives a Sony VISCA camera (address 1) over the blocking serial profile. The
// worker identifies the camera with the version inquiry and sorts it into one of seven model
// classes, which choose speed limits, zoom range, brightness commands, the pan direction bytes,
// the home move and the step tables of StepMove. Continuous moves (Up, Down, Left, Right) ramp
// their speed by one every 300 milliseconds through a window-less timer shared by every
// VISCA driver of the process. Counts that pile up while a command runs are dropped, but the
// newest command posted meanwhile is carried out right after it; a ramp tick repeats the drive
// only while the mailbox still holds it, so it never displaces a stop.
//
// Thread-safety: as WorkerThreadDriver. GetPowerStatus and GetPos run on the caller's thread
// under the I/O lock; the ramp timer's ticks may come from another thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ptzlink/drivers/WorkerThreadDriver.h"
#include "ptzlink/serial/BlockingProfile.h"

namespace ptz {

class ViscaDriver : public WorkerThreadDriver {
  public:
    ViscaDriver();
    ~ViscaDriver() override;

    // Power inquiry on the caller's thread (not gated by readiness).
    bool GetPowerStatus(uint8_t* on) override;
    bool ReportsPower() override { return true; }
    // speed: percent of the class's speed range (not clamped).
    bool SpeedUp(int speed) override;
    bool Up() override;
    bool SpeedDown(int speed) override;
    bool Down() override;
    bool SpeedLeft(int speed) override;
    bool Left() override;
    bool SpeedRight(int speed) override;
    bool Right() override;
    // zoom: percent of the class's zoom range, added to the camera's zoom position.
    bool StepZoom(int zoom) override;
    // Waits 100 milliseconds on the caller's thread, then posts and ends a running speed ramp.
    bool Stop() override;
    // Waits 30 milliseconds on the caller's thread, then posts.
    bool ZoomStop() override;
    // Position inquiries on the caller's thread (not gated by readiness).
    bool GetPos(int* pan, int* tilt, uint16_t* zoom) override;

    // The ramp timer's callback: one tick for every registered driver.
    static void RampTimerProc(unsigned timerId);
    // One ramp step of this driver.
    void RampTick();

  protected:
    using Bytes = std::vector<uint8_t>;

    int OpenChannel(int cameraNumber) override;
    int FirstExchange() override;
    int Initialise() override;
    int ReadyAbility() override { return 15; }
    void RunPowerOn() override { SendPowerOnWithFollowUp(); }
    void RunPowerOff() override { PowerOffCommand(); }
    void RunPowerToggle() override { PowerToggleCommand(); }
    void RunUp() override { DriveDirection(true, true); }
    void RunDown() override { DriveDirection(true, false); }
    void RunLeft() override { DriveDirection(false, false); }
    void RunRight() override { DriveDirection(false, true); }
    // The stop frame twice (the second only when the first was answered).
    void RunStop() override { SendStop() && SendStop(); }
    void RunHome() override { HomeCommand(); }
    void RunZoomIn() override { SendZoomTele(); }
    void RunZoomOut() override { SendZoomWide(); }
    void RunZoomStop() override { SendZoomStop() && SendZoomStop(); }
    void RunBrightUp() override { BrightCommand(true); }
    void RunBrightDown() override { BrightCommand(false); }
    void RunSetPos(int pan, int tilt, uint16_t zoom) override { MoveToPosition(pan, tilt, zoom); }
    void RunSpeedUp(int speed) override { DriveAt(true, true, speed); }
    void RunSpeedDown(int speed) override { DriveAt(true, false, speed); }
    void RunSpeedLeft(int speed) override { DriveAt(false, false, speed); }
    void RunSpeedRight(int speed) override { DriveAt(false, true, speed); }
    void RunStepMove(int dx, int dy) override { ExecuteStepMove(dx, dy); }
    void RunStepZoom(uint16_t delta) override { ExecuteStepZoom(delta); }
    void AfterCommand() override { DiscardPendingCommands(1); }

    // The model class whose behaviour the shared commands follow.
    virtual int BehaviourClass() { return m_nModelClass; }

    // Exchanges; each holds the I/O lock from writing to the end of its answer.
    bool Command(const Bytes& frame);  // write, then ReadReply
    bool ReadReply() PTZ_REQUIRES(IoLock());
    bool Inquire(const Bytes& frame, uint8_t* answer, size_t max, size_t* got);
    bool IfClear();
    bool AddressSet(uint8_t* next);
    bool VersionInquiry(uint16_t* vendor, uint16_t* model);
    bool PowerInquiry(uint8_t* on);
    bool ZoomPositionInquiry(uint16_t* zoom);
    bool PanTiltPositionInquiry(int* pan, int* tilt);
    bool DrainInput();

    // The commands by name: each writes its frame and reads the answer.
    bool SendPowerOn();
    bool SendPowerOff();
    bool SendStop();
    bool GoHome();
    bool SendZoomTele();
    bool SendZoomWide();
    bool SendZoomStop();
    bool ExpCompOn();
    bool BacklightOff();
    bool AfSensitivityNormal();
    bool DigitalZoomOn();
    bool SlowShutterAuto();
    bool AeFullAuto();
    bool AeManual();
    bool AutoFocusOn();
    bool DriveUp() { return DriveDirection(true, true); }
    bool DriveDown() { return DriveDirection(true, false); }
    bool DriveLeft() { return DriveDirection(false, false); }
    bool DriveRight() { return DriveDirection(false, true); }
    bool DriveUpAt(int s) { return DriveAt(true, true, s); }
    bool DriveDownAt(int s) { return DriveAt(true, false, s); }
    bool DriveLeftAt(int s) { return DriveAt(false, false, s); }
    bool DriveRightAt(int s) { return DriveAt(false, true, s); }
    bool AbsolutePosition(int pan, int tilt);
    bool ZoomDirect(uint16_t zoom);

    // Steps shared with the variant.
    bool SendPowerOnWithFollowUp();
    bool PowerOffCommand();
    bool PowerToggleCommand();
    bool DriveDirection(bool tilt, bool positive);
    bool DriveAt(bool tilt, bool positive, int speed);
    bool HomeCommand();
    bool BrightCommand(bool up);
    bool QueryPosition(int* pan, int* tilt, uint16_t* zoom);
    bool MoveToPosition(int pan, int tilt, uint16_t zoom);
    bool ExecuteStepZoom(uint16_t delta);
    bool ExecuteStepMove(int dx, int dy);
    void LoadLimits(uint8_t panMax, uint8_t panMin, uint8_t tiltMax, uint8_t tiltMin, uint16_t zoomMax);

    int cameraNumber_ = 0;
    BlockingProfile channel_ PTZ_GUARDED_BY(IoLock());
    // The camera's VISCA address (1 unless its network entry names one) and whether the entry
    // named it: only then are answers of other addresses on the same bus refused.
    int address_ PTZ_GUARDED_BY(IoLock()) = 1;
    bool busAddressed_ PTZ_GUARDED_BY(IoLock()) = false;
    // Takes the camera address of port n from the configuration; false when the family cannot
    // reach it (above 7). Called with the I/O lock held, before the port is opened.
    bool TakeAddress(int n) PTZ_REQUIRES(IoLock());
    std::atomic<int> m_nModelClass{-1};  // set by the worker, read by caller-side queries
    std::atomic<uint8_t> m_byPanSpeedMax{0}, m_byPanSpeedMin{0}, m_byTiltSpeedMax{0}, m_byTiltSpeedMin{0};
    std::atomic<uint16_t> m_wZoomMax{0};
    std::atomic<uint8_t> m_byPanIncSpeed{0}, m_byTiltIncSpeed{0};

  private:
    bool StartRamp(bool tilt, DriverCommand command);
    void KillRampTimer();

    std::atomic<unsigned> rampTimerId_{0};
    int registryIndex_ = -1;
};

}  // namespace ptz
