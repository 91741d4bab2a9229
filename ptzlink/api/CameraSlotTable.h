// CameraSlotTable: the process's camera registry. Up to 30 slots, each configured with a type code
// and holding at most one driver; one driver is the current camera that the forwarding exports use;
// a background thread re-creates missing drivers every 10 seconds, and replaces a driver whose
// camera connection has gone (a camera unplugged and plugged back is steerable again without a new
// CameraInit).
//
// Locks, in the order they may be taken:
//   m_lifecycleLock  serialises CameraInit, CameraUninit and shutdown (and the refresh thread's handle)
//   m_lock           the recursive registry lock: refresh, selection, the rebuild and uninitialisation
//   m_slotsLock      guards the driver pointers and `current` for the moment of reading or swapping
// Drivers are shared between the table and the calls using them: a call that is inside a driver when
// CameraUninit clears the slots keeps that driver alive until it returns, so no call ever uses a
// destroyed driver. The forwarding functions take only m_slotsLock, and only to copy the pointer.
// Thread-safe: every member may be called from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "ptzlink/api/FaceTracking.h"
#include "ptzlink/api/IniFile.h"
#include "ptzlink/drivers/CameraDriver.h"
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
        if (!driver) return 1;
        if (op(*driver)) m_lastResult = 0;
        return m_lastResult.load();
    }

    // Slot index of ordinal n (counting configured slots only), or −1.
    int FindSlotOfOrdinal(int n) const;
    // Number of configured slots among 0 … i−1.
    int CountConfiguredBefore(int i) const;

    // Read-only views for tests and tools.
    int ConfiguredCount() const { return m_configuredCount.load(); }
    int PresentCount() const { return m_presentCount.load(); }
    int SelectedOrdinal() const { return m_selectedOrdinal.load(); }
    int TypeCodeOf(int slot) const { return m_typeCodes[static_cast<std::size_t>(slot)].load(); }
    int LastResult() const { return m_lastResult.load(); }
    bool HasDriver(int slot);
    // The current driver, or none.
    std::shared_ptr<CameraDriver> Current();
    // True while a refresh thread exists.
    bool RefreshThreadAlive();

  private:
    std::shared_ptr<CameraDriver> SlotDriver(int slot);
    void SetCurrent(std::shared_ptr<CameraDriver> driver);
    // Empties every slot, clears `current` and lets go of the drivers in slot order (a driver that a
    // call is still using goes when that call returns).
    void TakeAllDrivers();
    // Empties `slot` (and `current`, when it is that driver) and lets go of `driver`.
    void ReleaseDriver(int slot, std::shared_ptr<CameraDriver> driver);
    template <bool On>
    int AllPower();
    void RefreshThreadMain();
    // Ends the refresh thread and waits for it. Requires m_lifecycleLock; must not hold m_lock.
    void StopRefreshThread();
    void StartRefreshThread();

    std::mutex m_lifecycleLock;
    std::recursive_mutex m_lock;
    std::mutex m_slotsLock;

    std::array<std::shared_ptr<CameraDriver>, kSlotCount> m_drivers;  // guarded by m_slotsLock
    std::shared_ptr<CameraDriver> m_current;                          // guarded by m_slotsLock
    std::array<std::atomic<std::int16_t>, kSlotCount> m_typeCodes{};
    std::atomic<std::int16_t> m_configuredCount{0};
    std::atomic<std::int32_t> m_presentCount{0};
    std::atomic<std::int16_t> m_selectedOrdinal{0};
    std::atomic<int> m_lastResult{1};
    std::atomic<bool> m_powerFlag{false};
    std::atomic<bool> m_initOption{false};
    std::atomic<int> m_refreshRunning{0};
    std::thread m_refreshThread;                   // guarded by m_lifecycleLock
    WakeSignal m_refreshWake;                      // cuts the refresh thread's sleep short when it is to end
    WakeSignal m_refreshFinished;                  // set by the refresh thread as its last step
    std::shared_ptr<FaceTracking> m_faceDetector;  // guarded by m_slotsLock
    IniFile m_iniFile;
};

// The registry of the process, constructed when the library is loaded.
CameraSlotTable& SlotTable();

}  // namespace ptz
