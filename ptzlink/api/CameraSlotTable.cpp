/*
 * Keeps the camera drivers by slot and routes calls to the selected one. Init reads a type code
 * per slot from the configuration, opens the drivers, selects the first configured slot and starts
 * a thread that calls Refresh to fill empty slots and replace lost drivers. Callers select by
 * ordinal, which counts configured slots only, so ordinals depend on the type codes and not on
 * which drivers exist. Most calls share m_lastResult, so a call that fails can return what an
 * earlier one left there.
 */
#include "ptzlink/api/CameraSlotTable.h"

#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "ptzlink/api/DetectionScan.h"
#include "ptzlink/api/DriverFactory.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/platform/ThreadEnd.h"

namespace ptz {
namespace {

// Result codes handed to callers, with 0 for success. kNotSelected matches the starting value of
// m_lastResult and the literal 1 in Forward, so the three must change together.
constexpr int kNotSelected = 1;
constexpr int kNotReady = 6;
constexpr int kBadIndex = 7;
constexpr int kImageFailed = 10;

// The type code kept for a configuration value. A value outside the 16-bit range names no driver
// class; it is kept as −1 so that a refresh cannot read a different class out of its low bits.
std::int16_t TypeCodeOfValue(unsigned int value) {
    // A negative entry arrives as a large unsigned number and the cast restores its sign. 65537
    // would be cut down to 1, another class, and so becomes −1, which is still non-zero and leaves
    // the slot configured.
    const int signedValue = static_cast<int>(value);
    if (signedValue < std::numeric_limits<std::int16_t>::min() ||
        signedValue > std::numeric_limits<std::int16_t>::max())
        return -1;
    return static_cast<std::int16_t>(signedValue);
}

}  // namespace

CameraSlotTable::CameraSlotTable() : m_iniFile(kConfigurationPath) {}

CameraSlotTable::~CameraSlotTable() {
    if (GetLibraryPhase() == LibraryPhase::ProcessExiting) {
        // The process's other threads are gone, possibly in the middle of holding a lock; the system
        // closes the ports. Nothing is locked, waited for or destroyed.
        if (m_refreshThread.joinable()) m_refreshThread.detach();
        // Moved into heap objects that are not deleted, so the member destructors that run after
        // this body find empty pointers and destroy no driver.
        new std::array<std::shared_ptr<CameraDriver>, kSlotCount>(std::move(m_drivers));
        new std::shared_ptr<CameraDriver>(std::move(m_current));
        new std::shared_ptr<FaceTracking>(std::move(m_faceDetector));
        return;
    }
    std::lock_guard<std::mutex> life(m_lifecycleLock);
    StopRefreshThread();
    std::lock_guard<std::recursive_mutex> registry(m_lock);
    TakeAllDrivers();
    // Taken only now because TakeAllDrivers locks this non-recursive mutex itself.
    std::lock_guard<std::mutex> slots(m_slotsLock);
    m_faceDetector.reset();
}

std::shared_ptr<CameraDriver> CameraSlotTable::Current() {
    std::lock_guard<std::mutex> slots(m_slotsLock);
    return m_current;
}

std::shared_ptr<CameraDriver> CameraSlotTable::SlotDriver(int slot) {
    std::lock_guard<std::mutex> slots(m_slotsLock);
    // The index is not checked: slot must be 0 to kSlotCount − 1.
    return m_drivers[static_cast<std::size_t>(slot)];
}

bool CameraSlotTable::HasDriver(int slot) {
    return SlotDriver(slot) != nullptr;
}

void CameraSlotTable::SetCurrent(std::shared_ptr<CameraDriver> driver) {
    // Declared ahead of the lock because locals are destroyed in reverse order; declared after it,
    // a last reference would run the driver's destructor with m_slotsLock held.
    std::shared_ptr<CameraDriver> previous;
    std::lock_guard<std::mutex> slots(m_slotsLock);
    previous = std::exchange(m_current, std::move(driver));
    // `previous` is released after the lock: it is still held by its slot, if anywhere.
}

void CameraSlotTable::TakeAllDrivers() {
    std::array<std::shared_ptr<CameraDriver>, kSlotCount> taken;
    std::shared_ptr<CameraDriver> current;
    {
        std::lock_guard<std::mutex> slots(m_slotsLock);
        taken = std::exchange(m_drivers, {});
        current = std::exchange(m_current, nullptr);
    }
    // Dropped first so that it cannot keep the selected driver alive past its turn in the loop.
    current.reset();
    for (std::shared_ptr<CameraDriver>& driver : taken) driver.reset();  // destroyed in slot order
}

void CameraSlotTable::ReleaseDriver(int slot, std::shared_ptr<CameraDriver> driver) {
    {
        std::lock_guard<std::mutex> slots(m_slotsLock);
        // The slot is emptied only if it still holds this driver. The by-value parameter keeps the
        // driver alive until the lock is gone.
        if (m_drivers[static_cast<std::size_t>(slot)] == driver)
            m_drivers[static_cast<std::size_t>(slot)].reset();
        if (m_current == driver) m_current.reset();
    }
    driver.reset();  // destroyed here, or by the last call still inside it
}

int CameraSlotTable::FindSlotOfOrdinal(int n) const {
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        // The count advances only on configured slots. With type codes 5, 0, 9 in the first three
        // slots, ordinal 1 gives slot 2; a negative n matches nothing and gives −1.
        if (m_typeCodes[static_cast<std::size_t>(i)].load() != 0 && count++ == n) return i;
    }
    return -1;
}

// The reverse of FindSlotOfOrdinal: for a configured slot the result is its ordinal. With codes 5,
// 0, 9, slot 2 gives 1.
int CameraSlotTable::CountConfiguredBefore(int i) const {
    int count = 0;
    for (int k = 0; k < i && k < kSlotCount; ++k)
        if (m_typeCodes[static_cast<std::size_t>(k)].load() != 0) ++count;
    return count;
}

int CameraSlotTable::Init(int option) {
    std::lock_guard<std::mutex> life(m_lifecycleLock);
    // The refresh thread of an earlier cycle ends before anything is rebuilt.
    StopRefreshThread();
    m_initOption = option != 0;
    {
        std::shared_ptr<FaceTracking> old;
        {
            std::lock_guard<std::mutex> slots(m_slotsLock);
            old = std::move(m_faceDetector);
        }
        // The old detector goes before the new one is created, both outside m_slotsLock. An
        // ImageIn call in between finds none and returns kImageFailed.
        old.reset();
        std::shared_ptr<FaceTracking> created = CreateFaceTracking();
        std::lock_guard<std::mutex> slots(m_slotsLock);
        m_faceDetector = std::move(created);
    }
    GetClock().SleepMs(kStartupSleepMs);

    std::lock_guard<std::recursive_mutex> registry(m_lock);
    // One read of the file serves every key and every port opened below (the scan's own writes
    // included), however large the file is.
    const ProfileReadScope readOnce;
    // A missing or zero Total starts a scan before the CameraDevice keys are read below.
    if (m_iniFile.GetInt("Ptzlink", "Total", 0) == 0)
        DetectCameras(m_initOption ? 1 : 0, static_cast<int>(m_iniFile.GetInt("Ptzlink", "DetectAll", 0)));

    m_presentCount = 0;
    m_configuredCount = 0;
    m_powerFlag = true;
    for (auto& code : m_typeCodes) code = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        std::shared_ptr<CameraDriver> old;
        {
            std::lock_guard<std::mutex> slots(m_slotsLock);
            old = std::exchange(m_drivers[static_cast<std::size_t>(i)], nullptr);
            if (old && m_current == old) m_current.reset();
        }
        old.reset();

        // Keys and the number given to Open count from 1: slot 0 reads CameraDevice1 and opens as
        // 1.
        const std::string key = "CameraDevice" + std::to_string(i + 1);
        const unsigned int value = m_iniFile.GetInt("Ptzlink", key.c_str(), 0);
        if (value == 0) continue;
        const std::int16_t code = TypeCodeOfValue(value);
        std::shared_ptr<CameraDriver> driver = CreateDriver(i, code);
        // Counted before the driver is checked or opened, so a camera that is missing now keeps
        // its ordinal and Refresh can try it again.
        ++m_configuredCount;
        m_typeCodes[static_cast<std::size_t>(i)] = code;
        if (!driver) continue;
        const int state = driver->Open(i + 1);
        // A present camera is counted and kept, a failed one leaves the slot empty, and a driver
        // in neither state is kept without being counted.
        if (DriverState::IsPresent(state))
            ++m_presentCount;
        else if (DriverState::IsFailure(state))
            continue;  // the driver is destroyed here
        std::lock_guard<std::mutex> slots(m_slotsLock);
        m_drivers[static_cast<std::size_t>(i)] = std::move(driver);
    }

    m_selectedOrdinal = 0;
    const int first = FindSlotOfOrdinal(0);
    // The first configured slot may have no driver yet. Current is then empty, and Refresh sets it
    // once that slot opens, since ordinal 0 stays selected.
    SetCurrent(first == -1 ? nullptr : SlotDriver(first));
    m_lastResult = kNotReady;
    StartRefreshThread();
    return kNotReady;
}

int CameraSlotTable::Uninit() {
    std::lock_guard<std::mutex> life(m_lifecycleLock);
    {
        std::lock_guard<std::recursive_mutex> registry(m_lock);
        // Cleared under m_lock, where the thread tests it, so the thread starts no further refresh
        // once the drivers are taken.
        m_refreshRunning = 0;
        m_refreshWake.Set();
        GetClock().SleepMs(kUninitSleepMs);
        std::shared_ptr<FaceTracking> detector;
        {
            std::lock_guard<std::mutex> slots(m_slotsLock);
            detector = std::move(m_faceDetector);
        }
        detector.reset();
        TakeAllDrivers();
        m_lastResult = kNotSelected;
    }
    // Outside the registry lock, which the thread takes once more to see that it is to end.
    StopRefreshThread();
    return kNotSelected;
}

int CameraSlotTable::Refresh() {
    std::lock_guard<std::recursive_mutex> registry(m_lock);
    const ProfileReadScope readOnce;  // the port map, read once for every driver opened
    for (int i = 0; i < kSlotCount; ++i) {
        const int code = m_typeCodes[static_cast<std::size_t>(i)].load();
        if (code == 0) continue;
        if (std::shared_ptr<CameraDriver> held = SlotDriver(i)) {
            if (!held->ConnectionLost()) continue;
            // The camera was unplugged (or its adapter was): its driver is let go, and a new one is
            // created as for a camera that was missing at start, now or when the camera is back.
            ReleaseDriver(i, std::move(held));
        }
        std::shared_ptr<CameraDriver> driver = CreateDriver(i, code);
        if (!driver) continue;
        // Stricter than Init: only a driver whose camera is present is stored here, and the others
        // are tried again on the next pass.
        if (!DriverState::IsPresent(driver->Open(i + 1))) continue;  // destroyed here
        {
            std::lock_guard<std::mutex> slots(m_slotsLock);
            m_drivers[static_cast<std::size_t>(i)] = driver;
        }
        // Puts the new driver in use if its slot is the selected one, replacing the empty or
        // released pointer.
        if (CountConfiguredBefore(i) == m_selectedOrdinal.load()) SetCurrent(driver);
    }
    return 0;
}

// Leaves the type codes in memory alone; they are read from the configuration again only by Init.
int CameraSlotTable::Detect() {
    const ProfileReadScope readOnce;
    DetectCameras(m_initOption ? 1 : 0, static_cast<int>(m_iniFile.GetInt("Ptzlink", "DetectAll", 0)));
    return 0;
}

int CameraSlotTable::SelCam(int ordinal) {
    std::lock_guard<std::recursive_mutex> registry(m_lock);
    if (ordinal >= 0 && ordinal < m_configuredCount.load()) {
        // Remembered even if the slot has no driver. The call then returns the last result with no
        // current camera, and Refresh fills it in when the camera opens. A bad ordinal clears the
        // current camera but leaves this selection unchanged.
        m_selectedOrdinal = static_cast<std::int16_t>(ordinal);
        const int slot = FindSlotOfOrdinal(ordinal);
        if (slot != -1) {
            SetCurrent(SlotDriver(slot));
            return m_lastResult.load();
        }
    }
    SetCurrent(nullptr);
    return kBadIndex;
}

int CameraSlotTable::Status() {
    std::shared_ptr<CameraDriver> driver = Current();
    if (!driver) return kNotSelected;
    // Set before the query so that a failed one reports 6 and not a 0 left by an earlier call.
    m_lastResult = kNotReady;
    std::uint8_t scratch = 0;
    if (driver->GetPowerStatus(&scratch)) m_lastResult = 0;
    return m_lastResult.load();
}

int CameraSlotTable::GetStatus(int ordinal) {
    const int slot = FindSlotOfOrdinal(ordinal);
    if (slot == -1) {
        SetCurrent(nullptr);
        return kNotSelected;
    }
    std::shared_ptr<CameraDriver> driver = SlotDriver(slot);
    // Asking for a status also makes that camera current, but m_selectedOrdinal stays, so Refresh
    // still goes by the last SelCam or Init.
    SetCurrent(driver);
    if (!driver) return kNotSelected;
    m_lastResult = kNotReady;
    std::uint8_t scratch = 0;
    if (driver->GetPowerStatus(&scratch)) m_lastResult = 0;
    return m_lastResult.load();
}

int CameraSlotTable::GetPowerStatus(int* on) {
    std::shared_ptr<CameraDriver> driver = Current();
    if (!driver) return kNotSelected;
    std::uint8_t status = 0;
    // On failure *on is untouched and the earlier result is returned, unlike Status, which resets
    // it first.
    if (driver->GetPowerStatus(&status)) {
        if (on != nullptr) *on = status;
        m_lastResult = 0;
    }
    return m_lastResult.load();
}

template <bool On>
int CameraSlotTable::AllPower() {
    for (int i = 0; i < kSlotCount; ++i) {
        std::shared_ptr<CameraDriver> driver = SlotDriver(i);
        if (!driver) continue;
        // One driver that succeeds is enough for 0; if none does, the previous result stands.
        if (On ? driver->PowerOn() : driver->PowerOff()) m_lastResult = 0;
    }
    return m_lastResult.load();
}

int CameraSlotTable::AllPowerOn() {
    return AllPower<true>();
}
int CameraSlotTable::AllPowerOff() {
    return AllPower<false>();
}

int CameraSlotTable::PowerToggle() {
    // Reads and clears the flag in one step, so two simultaneous calls cannot both take the
    // power-off branch. Init sets it, which makes the first toggle afterwards a power-off.
    if (m_powerFlag.exchange(false)) {
        AllPowerOff();
    } else {
        AllPowerOn();
        m_powerFlag = true;
    }
    if (!Current()) return kNotSelected;
    m_lastResult = 0;
    return 0;
}

int CameraSlotTable::GetAbility() {
    std::shared_ptr<CameraDriver> driver = Current();
    return driver ? driver->GetAbility() : 0;
}

int CameraSlotTable::ImageIn(unsigned char* image, int* x, int* y, int* right, int* bottom) {
    // A null output is skipped; the frame is still processed.
    for (int* out : {x, y, right, bottom})
        if (out != nullptr) *out = 0;
    // The copied pointer keeps the detector alive for this frame even if Init or Uninit drops it
    // meanwhile.
    std::shared_ptr<FaceTracking> detector;
    {
        std::lock_guard<std::mutex> slots(m_slotsLock);
        detector = m_faceDetector;
    }
    if (!detector) return kImageFailed;
    return detector->ImageIn(image, x, y, right, bottom);
}

void CameraSlotTable::RefreshThreadMain() {
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> registry(m_lock);
            if (m_refreshRunning.load() == 0) return;
            // Refresh locks m_lock again on this thread, which is why that mutex is recursive.
            Refresh();
        }
        // Waits with m_lock released, so selection and manual refreshes are not held up for the
        // whole period.
        GetClock().WaitMs(m_refreshWake, kRefreshPeriodMs);
    }
}

void CameraSlotTable::StartRefreshThread() {
    // The last stop left the wake signal set. Both signals are reset and the flag raised before
    // the thread starts, or it could see the old stop and return at once.
    m_refreshWake.Reset();
    m_refreshFinished.Reset();
    m_refreshRunning = 1;
    try {
        m_refreshThread = std::thread([this] {
            RefreshThreadMain();
            m_refreshFinished.Set();
        });
    } catch (const std::system_error&) {
        m_refreshRunning = 0;  // without a thread the application can still call CameraRefresh
    }
}

void CameraSlotTable::StopRefreshThread() {
    // Cleared before the wake-up, so the woken thread finds 0 and returns instead of waiting
    // another period.
    m_refreshRunning = 0;
    m_refreshWake.Set();
    EndThread(m_refreshThread, m_refreshFinished);
}

bool CameraSlotTable::RefreshThreadAlive() {
    std::lock_guard<std::mutex> life(m_lifecycleLock);
    // joinable() tells whether a thread handle is held, not whether its loop is still running.
    return m_refreshThread.joinable();
}

}  // namespace ptz
