// CaptureCameraControl: the process-wide state of the capture camera and its property-level
// operations: probing which property set the selected device answers, one step of a move or zoom,
// home, brightness and the camera's own trace function, and the six repeat timers that keep a move
// or zoom going every 250 milliseconds. At most one capture camera exists in the process, so all of
// this is shared by every CaptureCameraDriver object and outlives them.
// Thread-safety: every function may be called from any thread; one lock serialises them, including
// the repeat-timer ticks that arrive on the timer service's thread.
#pragma once

#include <cstdint>
#include <string>

namespace ptz {

// The repeat timers, in this order.
enum class CaptureMove : int { kUp = 0, kDown, kLeft, kRight, kZoomIn, kZoomOut };

// Step results.
enum CaptureStepResult : int {
    kStepDone = 0,
    kStepReadFailed = 1,
    kStepWriteFailed = 2,
    kStepAtLimit = 4,
    kStepNoFilter = -1,
    kStepNoInterface = -2,
};

inline constexpr unsigned kCaptureRepeatMs = 250;

// The four values a probe reads.
struct CaptureProbe {
    std::int32_t identification = 0;
    std::int32_t secondValue = 0;
    std::int32_t status = 0;
    std::int32_t trace = 0;
};

namespace capture {

// Reads the four probe values of the selected device into *probe (values that cannot be read
// keep what *probe held). While the family is unknown, set A is tried and then set B; the first
// set whose four reads all succeed becomes the family for good. Returns the sum of 1, 2, 4, 8 for
// the failed first to fourth read of the set tried last.
int Probe(CaptureProbe* probe);
// The property family: 0 unknown, 1 set A, 2 set B.
int Family();
// The status value kept by the last Open, and setting it.
std::int32_t StatusValue();
void SetStatusValue(std::int32_t status);
// The identity of the device the capture camera was last opened on (empty: none yet, or it could
// not be told; CaptureDevices::SelectedIdentity), and recording the selected device as that one.
std::string OpenedDevice();
void RememberOpenedDevice();

// One step of `move` on the selected device; a CaptureStepResult.
int Step(CaptureMove move);
// Home: 0 when every write succeeded; see the .cpp for the other results.
int Home();
// Brightness up (+4, at most 100) or down (-4, at least 0); true when the read and the write succeed.
bool Brightness(bool up);
// Writes `value` to the trace property of the family; 0 on success.
int WriteTrace(std::int32_t value);

// One step now; when it succeeds the move's repeat timer is (re)started. True when the step
// succeeded.
bool StartRepeating(CaptureMove move);
// Kills the repeat timers of the four pan/tilt moves, or of the two zoom moves.
void StopMoves();
void StopZooms();
// True when the selected device has gone from the system; its repeats are stopped and its
// selection let go (CaptureDevices::ReleaseSelectedIfGone). The opened device is still remembered.
bool DeviceGone();
// True while the repeat timer of `move` runs.
bool IsRepeating(CaptureMove move);

// Forgets the family, the status value, the opened device and the timers (stopping the timers
// that run). For tests.
void ResetForTesting();

}  // namespace capture
}  // namespace ptz
