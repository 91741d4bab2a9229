#include "ptzlink/api/CameraSlotTable.h"

#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "Ptzlink.h"
#include "ptzlink/api/DetectionScan.h"
#include "ptzlink/api/DriverFactory.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/platform/Clock.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/platform/ThreadEnd.h"
#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz {
namespace {

// The registry hands back the values of the public result enumeration as ints.
constexpr int kNotSelected = CAMERA_NOT_SELECTED;
constexpr int kNotReady = CAMERA_NOT_READY;
constexpr int kBadIndex = CAMERA_BAD_INDEX;
constexpr int kImageFailed = CAMERA_IMAGE_FAILED;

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

int CameraSlotTable::StatusOf(CameraDriver& driver) {
    lastResult_ = kNotReady;
    std::uint8_t scratch = 0;
    if (driver.GetPowerStatus(&scratch)) lastResult_ = 0;
    // A family that cannot report its power is ready when its driver is. Nothing answered, so the
    // shared result keeps "not ready" until a command is accepted.
    if (lastResult_.load() != 0 && !driver.ReportsPower() && driver.GetState() == DriverState::Ready)
        return CAMERA_OK;
    return lastResult_.load();
}

CameraSlotTable::CameraSlotTable() : iniFile_(kConfigurationPath) {}

CameraSlotTable::~CameraSlotTable() {
    if (GetLibraryPhase() == LibraryPhase::ProcessExiting) {
        // The process's other threads are gone, possibly in the middle of holding a lock; the system
        // closes the ports. Nothing is locked, waited for or destroyed.
        if (refreshThread_.joinable()) refreshThread_.detach();
        new std::array<std::shared_ptr<CameraDriver>, kSlotCount>(std::move(drivers_));
        new std::shared_ptr<CameraDriver>(std::move(current_));
        new std::shared_ptr<FaceTracking>(std::move(faceDetector_));
        return;
    }
    MutexLock life(lifecycleLock_);
    StopRefreshThread();
    RecursiveMutexLock registry(lock_);
    TakeAllDrivers();
    MutexLock slots(slotsLock_);
    faceDetector_.reset();
}

std::shared_ptr<CameraDriver> CameraSlotTable::Current() {
    MutexLock slots(slotsLock_);
    return current_;
}

std::shared_ptr<CameraDriver> CameraSlotTable::SlotDriver(int slot) {
    MutexLock slots(slotsLock_);
    return drivers_[static_cast<std::size_t>(slot)];
}

bool CameraSlotTable::HasDriver(int slot) {
    return SlotDriver(slot) != nullptr;
}

void CameraSlotTable::SetCurrent(std::shared_ptr<CameraDriver> driver) {
    std::shared_ptr<CameraDriver> previous;
    MutexLock slots(slotsLock_);
    previous = std::exchange(current_, std::move(driver));
    // `previous` is released after the lock: it is still held by its slot, if anywhere.
}

void CameraSlotTable::TakeAllDrivers() {
    std::array<std::shared_ptr<CameraDriver>, kSlotCount> taken;
    std::shared_ptr<CameraDriver> current;
    {
        MutexLock slots(slotsLock_);
        taken = std::exchange(drivers_, {});
        current = std::exchange(current_, nullptr);
    }
    current.reset();
    for (std::shared_ptr<CameraDriver>& driver : taken) driver.reset();  // destroyed in slot order
}

void CameraSlotTable::ReleaseDriver(int slot, std::shared_ptr<CameraDriver> driver) {
    {
        MutexLock slots(slotsLock_);
        if (drivers_[static_cast<std::size_t>(slot)] == driver)
            drivers_[static_cast<std::size_t>(slot)].reset();
        if (current_ == driver) current_.reset();
    }
    driver.reset();  // destroyed here, or by the last call still inside it
}

int CameraSlotTable::FindSlotOfOrdinal(int n) const {
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i) {
        if (typeCodes_[static_cast<std::size_t>(i)].load() != 0 && count++ == n) return i;
    }
    return -1;
}

int CameraSlotTable::CountConfiguredBefore(int i) const {
    int count = 0;
    for (int k = 0; k < i && k < kSlotCount; ++k)
        if (typeCodes_[static_cast<std::size_t>(k)].load() != 0) ++count;
    return count;
}

int CameraSlotTable::Init(int option) {
    MutexLock life(lifecycleLock_);
    // The refresh thread of an earlier cycle ends before anything is rebuilt.
    StopRefreshThread();
    initOption_ = option != 0;
    {
        std::shared_ptr<FaceTracking> old;
        {
            MutexLock slots(slotsLock_);
            old = std::move(faceDetector_);
        }
        old.reset();
        std::shared_ptr<FaceTracking> created = CreateFaceTracking();
        MutexLock slots(slotsLock_);
        faceDetector_ = std::move(created);
    }
    GetClock().SleepMs(kStartupSleepMs);

    RecursiveMutexLock registry(lock_);
    // One read of the file serves every key and every port opened below (the scan's own writes
    // included), however large the file is.
    const ProfileReadScope readOnce;
    if (iniFile_.GetInt("Ptzlink", "Total", 0) == 0)
        DetectCameras(initOption_ ? 1 : 0, static_cast<int>(iniFile_.GetInt("Ptzlink", "DetectAll", 0)));

    presentCount_ = 0;
    configuredCount_ = 0;
    powerFlag_ = true;
    for (auto& code : typeCodes_) code = 0;
    lostCamera_.fill(false);
    for (int i = 0; i < kSlotCount; ++i) {
        std::shared_ptr<CameraDriver> old;
        {
            MutexLock slots(slotsLock_);
            old = std::exchange(drivers_[static_cast<std::size_t>(i)], nullptr);
            if (old && current_ == old) current_.reset();
        }
        old.reset();

        const std::string key = "CameraDevice" + std::to_string(i + 1);
        const unsigned int value = iniFile_.GetInt("Ptzlink", key.c_str(), 0);
        if (value == 0) continue;
        const std::int16_t code = TypeCodeOfValue(value);
        std::shared_ptr<CameraDriver> driver = CreateDriver(i, code);
        ++configuredCount_;
        typeCodes_[static_cast<std::size_t>(i)] = code;
        if (!driver) continue;
        const int state = driver->Open(i + 1);
        if (DriverState::IsPresent(state))
            ++presentCount_;
        else if (DriverState::IsFailure(state))
            continue;  // the driver is destroyed here
        MutexLock slots(slotsLock_);
        drivers_[static_cast<std::size_t>(i)] = std::move(driver);
    }

    selectedOrdinal_ = 0;
    const int first = FindSlotOfOrdinal(0);
    SetCurrent(first == -1 ? nullptr : SlotDriver(first));
    lastResult_ = kNotReady;
    StartRefreshThread();
    return kNotReady;
}

int CameraSlotTable::Uninit() {
    MutexLock life(lifecycleLock_);
    {
        RecursiveMutexLock registry(lock_);
        refreshRunning_ = 0;
        refreshWake_.Set();
        GetClock().SleepMs(kUninitSleepMs);
        std::shared_ptr<FaceTracking> detector;
        {
            MutexLock slots(slotsLock_);
            detector = std::move(faceDetector_);
        }
        detector.reset();
        TakeAllDrivers();
        lastResult_ = kNotSelected;
    }
    // Outside the registry lock, which the thread takes once more to see that it is to end.
    StopRefreshThread();
    // With the drivers gone no timer runs (unless a call still holds a driver): the timer thread
    // ends too, and the next camera session's first timer starts it again.
    PlatformTimers().EndIdleThread();
    return kNotSelected;
}

int CameraSlotTable::Refresh() {
    RecursiveMutexLock registry(lock_);
    const ProfileReadScope readOnce;  // the port map, read once for every driver opened
    for (int i = 0; i < kSlotCount; ++i) {
        const int code = typeCodes_[static_cast<std::size_t>(i)].load();
        if (code == 0) continue;
        // A driver whose initialisation failed after Open had answered (the camera pulled in the
        // middle of it, or not yet the camera it became) has let go of its port: it stays in its
        // slot, and current, until a new driver has opened in its place.
        std::shared_ptr<CameraDriver> failed;
        if (std::shared_ptr<CameraDriver> held = SlotDriver(i)) {
            if (held->ConnectionLost()) {
                // The camera was unplugged (or its adapter was): its driver lets go of the device
                // first, so that the camera can be opened again when it is back.
                ReleaseDriver(i, std::move(held));
            } else if (DriverState::IsFailure(held->GetState())) {
                failed = std::move(held);
            } else {
                continue;
            }
            lostCamera_[static_cast<std::size_t>(i)] = true;
        }
        std::shared_ptr<CameraDriver> driver = CreateDriver(i, code);
        if (!driver) continue;
        const bool lost = lostCamera_[static_cast<std::size_t>(i)];
        if (!DriverState::IsPresent(lost ? driver->OpenAgain(i + 1) : driver->Open(i + 1)))
            continue;  // destroyed here; a failed driver stays for the next refresh to try again
        lostCamera_[static_cast<std::size_t>(i)] = false;
        {
            MutexLock slots(slotsLock_);
            drivers_[static_cast<std::size_t>(i)] = driver;
        }
        if (CountConfiguredBefore(i) == selectedOrdinal_.load()) SetCurrent(driver);
        failed.reset();  // destroyed here, or by the last call still inside it
    }
    return 0;
}

int CameraSlotTable::Detect() {
    const ProfileReadScope readOnce;
    DetectCameras(initOption_ ? 1 : 0, static_cast<int>(iniFile_.GetInt("Ptzlink", "DetectAll", 0)));
    return 0;
}

int CameraSlotTable::SelCam(int ordinal) {
    RecursiveMutexLock registry(lock_);
    if (ordinal >= 0 && ordinal < configuredCount_.load()) {
        selectedOrdinal_ = static_cast<std::int16_t>(ordinal);
        const int slot = FindSlotOfOrdinal(ordinal);
        if (slot != -1) {
            SetCurrent(SlotDriver(slot));
            return lastResult_.load();
        }
    }
    SetCurrent(nullptr);
    return kBadIndex;
}

int CameraSlotTable::Status() {
    std::shared_ptr<CameraDriver> driver = Current();
    if (!driver) return kNotSelected;
    return StatusOf(*driver);
}

int CameraSlotTable::GetStatus(int ordinal) {
    const int slot = FindSlotOfOrdinal(ordinal);
    if (slot == -1) {
        SetCurrent(nullptr);
        return kNotSelected;
    }
    std::shared_ptr<CameraDriver> driver = SlotDriver(slot);
    SetCurrent(driver);
    if (!driver) return kNotSelected;
    return StatusOf(*driver);
}

int CameraSlotTable::GetPowerStatus(int* on) {
    std::shared_ptr<CameraDriver> driver = Current();
    if (!driver) return kNotSelected;
    std::uint8_t status = 0;
    if (driver->GetPowerStatus(&status)) {
        if (on != nullptr) *on = status;
        lastResult_ = 0;
    }
    return lastResult_.load();
}

template <bool On>
int CameraSlotTable::AllPower() {
    for (int i = 0; i < kSlotCount; ++i) {
        std::shared_ptr<CameraDriver> driver = SlotDriver(i);
        if (!driver) continue;
        if (On ? driver->PowerOn() : driver->PowerOff()) lastResult_ = 0;
    }
    return lastResult_.load();
}

int CameraSlotTable::AllPowerOn() {
    return AllPower<true>();
}
int CameraSlotTable::AllPowerOff() {
    return AllPower<false>();
}

int CameraSlotTable::PowerToggle() {
    if (powerFlag_.exchange(false)) {
        AllPowerOff();
    } else {
        AllPowerOn();
        powerFlag_ = true;
    }
    if (!Current()) return kNotSelected;
    lastResult_ = 0;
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
    std::shared_ptr<FaceTracking> detector;
    {
        MutexLock slots(slotsLock_);
        detector = faceDetector_;
    }
    if (!detector) return kImageFailed;
    return detector->ImageIn(image, x, y, right, bottom);
}

void CameraSlotTable::RefreshThreadMain() {
    for (;;) {
        {
            RecursiveMutexLock registry(lock_);
            if (refreshRunning_.load() == 0) return;
            Refresh();
        }
        GetClock().WaitMs(refreshWake_, kRefreshPeriodMs);
    }
}

void CameraSlotTable::StartRefreshThread() {
    refreshWake_.Reset();
    refreshFinished_.Reset();
    refreshRunning_ = 1;
    try {
        refreshThread_ = std::thread([this] {
            RefreshThreadMain();
            refreshFinished_.Set();
        });
    } catch (const std::system_error&) {
        refreshRunning_ = 0;  // without a thread the application can still call CameraRefresh
    }
}

void CameraSlotTable::StopRefreshThread() {
    refreshRunning_ = 0;
    refreshWake_.Set();
    EndThread(refreshThread_, refreshFinished_);
}

bool CameraSlotTable::RefreshThreadAlive() {
    MutexLock life(lifecycleLock_);
    return refreshThread_.joinable();
}

}  // namespace ptz
