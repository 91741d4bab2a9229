/*
 * Holds the one process-wide record of the capture camera and turns moves, zooms, home, brightness
 * and trace into property reads and writes on the selected device. Exported functions take the
 * recursive lock first, then call helpers that expect it held. Probe settles the family, which
 * picks the property set for later moves; until then set B is used. StartRepeating makes one step
 * and starts a timer whose Tick repeats it until it fails, meets a limit or is stopped.
 */
#include "ptzlink/capture/CaptureCameraControl.h"

#include <algorithm>

#include "ptzlink/capture/CapturePropertySets.h"
#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/CaptureDevices.h"
#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz::capture {
namespace {

// One timer for each CaptureMove, indexed by the move's number; a new move needs this count and
// the initialiser of timers extended together.
constexpr int kTimerCount = 6;
constexpr long kNoTimer = -1;

// The shared state of the one capture camera of the process.
struct CaptureState {
    int family = kFamilyUnknown;
    std::int32_t status = 0;
    std::string openedDevice;
    // Each element is spelled out because an omitted one would start as 0, which is not kNoTimer
    // and would pass for a running timer.
    long timers[kTimerCount] = {kNoTimer, kNoTimer, kNoTimer, kNoTimer, kNoTimer, kNoTimer};
};

RecursiveMutex g_stateLock;  // held for the state and for every device call
CaptureState g_state PTZ_GUARDED_BY(g_stateLock);

const CapturePropertySet& SetOf(int family) {
    return family == kFamilySetA ? kCameraPropertySetA : kCameraPropertySetB;
}

int Get(const PropertySetId& set, std::uint32_t id, std::int32_t* value) PTZ_REQUIRES(g_stateLock) {
    return GetCaptureDevices().GetProperty(set, id, value);
}

int Put(const PropertySetId& set, std::uint32_t id, std::int32_t value) PTZ_REQUIRES(g_stateLock) {
    return GetCaptureDevices().SetProperty(set, id, value);
}

// Reads the four probe values of `set`; the sum of 1, 2, 4, 8 for each failed read.
int ReadProbe(const CapturePropertySet& set, CaptureProbe* probe) PTZ_REQUIRES(g_stateLock) {
    // Each read is tried whatever the earlier ones gave, so the sum tells exactly which failed:
    // second and fourth failing gives 2 + 8 = 10.
    int failures = 0;
    if (Get(set.id, set.identification, &probe->identification) != kPropertyOk) failures += 1;
    if (Get(set.id, set.secondValue, &probe->secondValue) != kPropertyOk) failures += 2;
    if (Get(set.id, set.status, &probe->status) != kPropertyOk) failures += 4;
    if (Get(set.id, set.trace, &probe->trace) != kPropertyOk) failures += 8;
    return failures;
}

// A device result of a read as a step result.
int ReadResult(int device) {
    return device == kPropertyFailed ? kStepReadFailed : device;
}
int WriteResult(int device) {
    return device == kPropertyFailed ? kStepWriteFailed : device;
}

// A bounded step on an absolute property: `atLimit` tells when nothing may move any more.
template <class AtLimit, class Next>
int AbsoluteStep(std::uint32_t property, AtLimit atLimit, Next next) PTZ_REQUIRES(g_stateLock) {
    const PropertySetId& set = SetOf(g_state.family).id;
    std::int32_t current = 0;
    if (int r = Get(set, property, &current); r != kPropertyOk) return ReadResult(r);
    // Tested before the write, so the step that reaches the limit still counts as done and the
    // next one returns kStepAtLimit, which ends the repeat.
    if (atLimit(current)) return kStepAtLimit;
    return WriteResult(Put(set, property, next(current)));
}

// Zoom is absolute in both sets, hence the shared read-and-write step. Zooming in from 59 writes
// 60; the next step reads 60 and writes nothing.
int ZoomStep(bool in) PTZ_REQUIRES(g_stateLock) {
    const CapturePropertySet& set = SetOf(g_state.family);
    if (in)
        return AbsoluteStep(
            set.zoom, [](int v) { return v >= kZoomTele; }, [](int v) { return v + 1; });
    return AbsoluteStep(
        set.zoom, [](int v) { return v < 0; }, [](int v) { return v - 1; });
}

int SetAStep(CaptureMove move) PTZ_REQUIRES(g_stateLock) {
    const CapturePropertySet& a = kCameraPropertySetA;
    switch (move) {
        case CaptureMove::kUp:
            // Set A tilt numbers fall as the camera goes up. From home at 32500 ten steps of 35
            // reach 32150, and from 32160 the clamp writes 32150 instead of 32125.
            return AbsoluteStep(
                a.tilt, [](int v) { return v <= kSetATiltTop; },
                [](int v) { return std::max(v - 35, kSetATiltTop); });
        case CaptureMove::kDown:
            return AbsoluteStep(
                a.tilt, [](int v) { return v >= kSetATiltBottom; },
                [](int v) { return std::min(v + 35, kSetATiltBottom); });
        case CaptureMove::kLeft:
            // Pan numbers rise to the left and fall to the right; home lies 1050 from either end,
            // which is 21 steps of 50.
            return AbsoluteStep(
                a.pan, [](int v) { return v >= kSetAPanLeft; },
                [](int v) { return std::min(v + 50, kSetAPanLeft); });
        case CaptureMove::kRight:
            return AbsoluteStep(
                a.pan, [](int v) { return v <= kSetAPanRight; },
                [](int v) { return std::max(v - 50, kSetAPanRight); });
        case CaptureMove::kZoomIn:
            return ZoomStep(true);
        case CaptureMove::kZoomOut:
            return ZoomStep(false);
    }
    return kStepWriteFailed;
}

// Set B pan and tilt take signed relative steps, 6 for up and left, -6 for down and right. No
// position is read and no limit tested, so such a repeat ends only when a write fails or its timer
// is stopped.
int SetBStep(CaptureMove move) PTZ_REQUIRES(g_stateLock) {
    const CapturePropertySet& b = kCameraPropertySetB;
    switch (move) {
        case CaptureMove::kUp:
            return WriteResult(Put(b.id, b.tilt, kSetBStep));
        case CaptureMove::kDown:
            return WriteResult(Put(b.id, b.tilt, -kSetBStep));
        case CaptureMove::kLeft:
            return WriteResult(Put(b.id, b.pan, kSetBStep));
        case CaptureMove::kRight:
            return WriteResult(Put(b.id, b.pan, -kSetBStep));
        case CaptureMove::kZoomIn:
            return ZoomStep(true);
        case CaptureMove::kZoomOut:
            return ZoomStep(false);
    }
    return kStepWriteFailed;
}

int StepLocked(CaptureMove move) PTZ_REQUIRES(g_stateLock) {
    return g_state.family == kFamilySetA ? SetAStep(move) : SetBStep(move);
}

void KillLocked(int index) PTZ_REQUIRES(g_stateLock) {
    long& id = g_state.timers[index];
    if (id != kNoTimer) Timers().Stop(static_cast<unsigned>(id));
    // Forgetting the id makes a tick already waiting for the lock find no matching entry and do
    // nothing.
    id = kNoTimer;
}

// Repeats the step of every move whose timer fired; a step that does not succeed ends its timer.
void Tick(unsigned timerId) {
    RecursiveMutexLock lock(g_stateLock);
    for (int i = 0; i < kTimerCount; ++i) {
        if (g_state.timers[i] != static_cast<long>(timerId)) continue;
        // The array index is the move's number. Stop is called here from the timer's own callback
        // with the lock held, so the timer service must allow that.
        if (StepLocked(static_cast<CaptureMove>(i)) != kStepDone) KillLocked(i);
    }
}

}  // namespace

int Probe(CaptureProbe* probe) {
    RecursiveMutexLock lock(g_stateLock);
    if (g_state.family != kFamilyUnknown) return ReadProbe(SetOf(g_state.family), probe);
    int failures = ReadProbe(kCameraPropertySetA, probe);
    if (failures == 0) {
        g_state.family = kFamilySetA;
        return 0;
    }
    // Set B reads into the same structure, so a field it cannot read keeps what set A gave. Only
    // set B's failures are returned.
    failures = ReadProbe(kCameraPropertySetB, probe);
    g_state.family = failures == 0 ? kFamilySetB : kFamilyUnknown;
    return failures;
}

int Family() {
    RecursiveMutexLock lock(g_stateLock);
    return g_state.family;
}

std::int32_t StatusValue() {
    RecursiveMutexLock lock(g_stateLock);
    return g_state.status;
}

void SetStatusValue(std::int32_t status) {
    RecursiveMutexLock lock(g_stateLock);
    g_state.status = status;
}

std::string OpenedDevice() {
    RecursiveMutexLock lock(g_stateLock);
    return g_state.openedDevice;
}

void RememberOpenedDevice() {
    RecursiveMutexLock lock(g_stateLock);
    g_state.openedDevice = GetCaptureDevices().SelectedIdentity();
}

int Step(CaptureMove move) {
    RecursiveMutexLock lock(g_stateLock);
    return StepLocked(move);
}

// Set A: pan 32500 (failure: 1), tilt 32500 (failure adds 2), then 1 to the home property
// (failure adds 4). Set B: the home value to the pan property (failure: 1).
int Home() {
    RecursiveMutexLock lock(g_stateLock);
    if (g_state.family == kFamilySetA) {
        const CapturePropertySet& a = kCameraPropertySetA;
        // A failed pan write ends the call with nothing else written, whereas a failed tilt write
        // still lets the home write go ahead; both of those failing gives 2 + 4 = 6.
        if (Put(a.id, a.pan, kSetAHome) != kPropertyOk) return 1;
        int result = 0;
        if (Put(a.id, a.tilt, kSetAHome) != kPropertyOk) result += 2;
        if (Put(a.id, a.home, 1) != kPropertyOk) result += 4;
        return result;
    }
    const CapturePropertySet& b = kCameraPropertySetB;
    return Put(b.id, b.home, kSetBHome) == kPropertyOk ? 0 : 1;
}

bool Brightness(bool up) {
    RecursiveMutexLock lock(g_stateLock);
    std::int32_t value = 0;
    // A brightness that cannot be read is left alone rather than written from a guess.
    if (Get(kVideoProcAmpSet, kVideoProcAmpBrightness, &value) != kPropertyOk) return false;
    value = up ? std::min(value + 4, 100) : std::max(value - 4, 0);
    return Put(kVideoProcAmpSet, kVideoProcAmpBrightness, value) == kPropertyOk;
}

int WriteTrace(std::int32_t value) {
    RecursiveMutexLock lock(g_stateLock);
    const CapturePropertySet& set = SetOf(g_state.family);
    return Put(set.id, set.trace, value);
}

bool StartRepeating(CaptureMove move) {
    RecursiveMutexLock lock(g_stateLock);
    // A step that is not done returns before the kill, so a timer already running for this move is
    // left as it is.
    if (StepLocked(move) != kStepDone) return false;
    int index = static_cast<int>(move);
    KillLocked(index);  // a second start replaces the running timer instead of orphaning it
    unsigned id = Timers().Start(kCaptureRepeatMs, Tick);
    // An id of 0 is taken as no timer; the step was made all the same, so the result stays true
    // and the move does not repeat.
    g_state.timers[index] = id == 0 ? kNoTimer : static_cast<long>(id);
    return true;
}

void StopMoves() {
    RecursiveMutexLock lock(g_stateLock);
    for (CaptureMove m : {CaptureMove::kUp, CaptureMove::kDown, CaptureMove::kLeft, CaptureMove::kRight})
        KillLocked(static_cast<int>(m));
}

bool DeviceGone() {
    RecursiveMutexLock lock(g_stateLock);
    if (!GetCaptureDevices().ReleaseSelectedIfGone()) return false;
    // Zoom timers go too, since a tick left running would step whatever device is selected next.
    for (int i = 0; i < kTimerCount; ++i) KillLocked(i);
    return true;
}

void StopZooms() {
    RecursiveMutexLock lock(g_stateLock);
    KillLocked(static_cast<int>(CaptureMove::kZoomIn));
    KillLocked(static_cast<int>(CaptureMove::kZoomOut));
}

bool IsRepeating(CaptureMove move) {
    RecursiveMutexLock lock(g_stateLock);
    return g_state.timers[static_cast<int>(move)] != kNoTimer;
}

void ResetForTesting() {
    RecursiveMutexLock lock(g_stateLock);
    for (int i = 0; i < kTimerCount; ++i) KillLocked(i);
    g_state.family = kFamilyUnknown;
    g_state.status = 0;
    g_state.openedDevice.clear();
}

}  // namespace ptz::capture
