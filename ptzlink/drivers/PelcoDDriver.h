// PelcoDDriver: drives a Pelco-D dome at address 1 (type code 10) on the port "\\.\COM<n>" at
// 2400 baud with even parity. Pelco-D is one-way: every operation writes its frame (or two) on
// the caller's thread and never reads an answer, so an absent dome is not noticed. GetPos stores
// and SetPos recalls presets 1 to 20; there is no worker thread.
//
// Thread-safety: every operation may be called from any thread after construction; a lock
// serialises whole operations, so frames never mix and a two-frame operation is not interleaved.
// Destruction must not overlap another call.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "ptzlink/drivers/CameraDriver.h"
#include "ptzlink/drivers/PelcoDFrame.h"
#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/serial/BlockingProfile.h"

namespace ptz {

class PelcoDDriver : public CameraDriver {
  public:
    PelcoDDriver() = default;
    ~PelcoDDriver() override;

    // Opens and configures the port; 2 on success (nothing is asked of the dome), −4 when the port
    // cannot be opened, −3 when its settings are refused, −2 when already open.
    int Open(int cameraNumber) override;
    int GetState() override { return state_.load(); }

    // The sending operations below return false while the port is not open, and when the write
    // fails; otherwise true (the dome never confirms anything).
    bool PowerOn() override { return IsRunning(); }
    bool PowerOff() override { return IsRunning(); }
    bool PowerToggle() override { return IsRunning(); }
    // Answers true and leaves *on as it is: the dome cannot be asked.
    bool GetPowerStatus(std::uint8_t* on) override;
    bool ReportsPower() override { return true; }
    // Speeds are sent as their low byte, values above 0x3F as 0x3F.
    bool SpeedUp(int speed) override;
    bool Up() override;
    bool SpeedDown(int speed) override;
    bool Down() override;
    bool SpeedLeft(int speed) override;
    bool Left() override;
    bool SpeedRight(int speed) override;
    bool Right() override;
    bool StepMove(int, int) override { return IsRunning(); }
    bool StepZoom(int) override { return IsRunning(); }
    bool Stop() override;
    bool ZoomIn() override;
    bool ZoomOut() override;
    // The stop frame (it ends the zoom too).
    bool ZoomStop() override;
    bool Home() override { return IsRunning(); }
    // Iris open (close), then the stop frame.
    bool BrightUp() override;
    bool BrightDown() override;
    // Stores the preset named by the low byte of *pan (1..20, else false and nothing sent); a null
    // pan is refused. tilt and zoom are not used.
    bool GetPos(int* pan, int* tilt, std::uint16_t* zoom) override;
    // Recalls the preset named by the low byte of pan (1..20, else false).
    bool SetPos(int pan, int tilt, std::uint16_t zoom) override;
    int GetAbility() override { return ability_.load(); }
    // The port's device has gone; false while another operation holds the lock.
    bool ConnectionLost() override;

    static constexpr int kAbility = 79;

  private:
    bool IsRunning() { return running_.load() != 0; }
    // Discards input, builds the frame and writes it. Lock held.
    bool Send(std::uint8_t command1, std::uint8_t command2, std::uint8_t data1, std::uint8_t data2)
        PTZ_REQUIRES(lock_);
    // The preset number of a position argument, or 0 when out of range.
    static int PresetOf(int value);

    RecursiveMutex lock_;  // serialises the operations and guards the fields below
    pelcod::Frame frame_ PTZ_GUARDED_BY(lock_){};
    // The dome's address: 1 unless the port's network entry names one (a bus behind a bridge).
    std::uint8_t address_ PTZ_GUARDED_BY(lock_) = pelcod::kAddress;
    BlockingProfile channel_ PTZ_GUARDED_BY(lock_);
    std::atomic<int> ability_{0};
    std::atomic<int> state_{-1};
    std::atomic<int> running_{0};
};

}  // namespace ptz
