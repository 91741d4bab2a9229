// CameraSlotTable: the process's camera registry. Up to 30 slots, each configured with a type code
// and holding at most one driver; one driver is the current camera that the forwarding exports use;
// a background thread re-creates missing drivers every 10 seconds, and replaces a driver whose
// camera connection has gone or whose initialisation failed after Open (a camera unplugged and
// plugged back, also in the middle of its initialisation, is steerable again without a new
// CameraInit).
//
// Locks, in the order they may be taken:
//   lifecycleLock_  serialises CameraInit, CameraUninit and shutdown (and the refresh thread's handle)
//   lock_           the recursive registry lock: refresh, selection, the rebuild and uninitialisation
//   slotsLock_      guards the driver pointers and `current_` for the moment of reading or swapping
// Drivers are shared between the table and the calls using them: a call that is inside a driver when
// CameraUninit clears the slots keeps that driver alive until it returns, so no call ever uses a
// destroyed driver. The forwarding functions take only slotsLock_, and only to copy the pointer.
// Thread-safe: every member may be called from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/api/FaceTracking.h"
#include "ptzlink/api/IniFile.h"
#include "ptzlink/drivers/CameraDriver.h"
#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/WakeSignal.h"

namespace ptz {

class CameraSlotTable {
  public:
    static constexpr int kSlotCount = 30;
    static constexpr std::int64_t kStartupSleepMs = 1000;
    static constexpr std::int64_t kUninitSleepMs = 200;
    static constexpr std::int64_t kRefreshPeriodMs = 10000;

    CameraSlotTable();
    // Stops the refresh thread and destroys every driver.
    ~CameraSlotTable();
    CameraSlotTable(const CameraSlotTable&) = delete;
    CameraSlotTable& operator=(const CameraSlotTable&) = delete;

    // The exports' work; each returns what its export returns.
    int Init(int option);
    int Uninit();
    int Refresh();
    int Detect();
    int SelCam(int ordinal);
    int Status();
    int GetStatus(int ordinal);
    int GetPowerStatus(int* on);
    int AllPowerOn();
    int AllPowerOff();
    int PowerToggle();
    int GetAbility();
    int ImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom);

    // The forwarding rule: no current camera gives 1 and leaves lastResult alone; otherwise `op` is
    // called on the current driver, a true answer sets lastResult to 0, and lastResult is returned.
    template <class Op>
    int Forward(Op op) {
        std::shared_ptr<CameraDriver> driver = Current();
        if (!driver) return CAMERA_NOT_SELECTED;
        if (op(*driver)) lastResult_ = CAMERA_OK;
        return lastResult_.load();
    }

    // Slot index of ordinal n (counting configured slots only), or −1.
    int FindSlotOfOrdinal(int n) const;
    // Number of configured slots among 0 … i−1.
    int CountConfiguredBefore(int i) const;

    // Read-only views for tests and tools.
    int ConfiguredCount() const { return configuredCount_.load(); }
    int PresentCount() const { return presentCount_.load(); }
    int SelectedOrdinal() const { return selectedOrdinal_.load(); }
    int TypeCodeOf(int slot) const { return typeCodes_[static_cast<std::size_t>(slot)].load(); }
    int LastResult() const { return lastResult_.load(); }
    bool HasDriver(int slot);
    // The current driver, or none.
    std::shared_ptr<CameraDriver> Current();
    // True while a refresh thread exists.
    bool RefreshThreadAlive();

  private:
    std::shared_ptr<CameraDriver> SlotDriver(int slot);
    // The status check of Status and GetStatus: the shared result becomes 6, and 0 when the camera
    // answers its power query; returned is that, or CAMERA_OK for a ready driver of a family that
    // cannot report its power.
    int StatusOf(CameraDriver& driver);
    void SetCurrent(std::shared_ptr<CameraDriver> driver);
    // Empties every slot, clears `current` and lets go of the drivers in slot order (a driver that a
    // call is still using goes when that call returns).
    void TakeAllDrivers();
    // Empties `slot` (and `current`, when it is that driver) and lets go of `driver`.
    void ReleaseDriver(int slot, std::shared_ptr<CameraDriver> driver);
    template <bool On>
    int AllPower();
    void RefreshThreadMain();
    // Ends the refresh thread and waits for it. Requires lifecycleLock_; must not hold lock_.
    void StopRefreshThread() PTZ_REQUIRES(lifecycleLock_) PTZ_EXCLUDES(lock_);
    void StartRefreshThread() PTZ_REQUIRES(lifecycleLock_);

    Mutex lifecycleLock_;
    RecursiveMutex lock_ PTZ_ACQUIRED_AFTER(lifecycleLock_);
    Mutex slotsLock_ PTZ_ACQUIRED_AFTER(lock_);

    std::array<std::shared_ptr<CameraDriver>, kSlotCount> drivers_ PTZ_GUARDED_BY(slotsLock_);
    std::shared_ptr<CameraDriver> current_ PTZ_GUARDED_BY(slotsLock_);
    // Slots whose driver lost its camera and that have had no driver present since: the refresh
    // opens them with OpenAgain. A new CameraInit forgets them.
    std::array<bool, kSlotCount> lostCamera_ PTZ_GUARDED_BY(lock_){};
    std::array<std::atomic<std::int16_t>, kSlotCount> typeCodes_{};
    std::atomic<std::int16_t> configuredCount_{0};
    std::atomic<std::int32_t> presentCount_{0};
    std::atomic<std::int16_t> selectedOrdinal_{0};
    std::atomic<int> lastResult_{CAMERA_NOT_SELECTED};
    std::atomic<bool> powerFlag_{false};
    std::atomic<bool> initOption_{false};
    std::atomic<int> refreshRunning_{0};
    std::thread refreshThread_ PTZ_GUARDED_BY(lifecycleLock_);
    WakeSignal refreshWake_;      // cuts the refresh thread's sleep short when it is to end
    WakeSignal refreshFinished_;  // set by the refresh thread as its last step
    std::shared_ptr<FaceTracking> faceDetector_ PTZ_GUARDED_BY(slotsLock_);
    IniFile iniFile_;
};

// The registry of the process, constructed when the library is loaded.
CameraSlotTable& SlotTable();

}  // namespace ptz
