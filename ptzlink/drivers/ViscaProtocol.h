// ViscaProtocol: the VISCA frames, the answer patterns, the model-class table with its settings,
// and the step tables and folding rules that turn a picture offset into a pan/tilt target.
//
// Thread-safety: pure functions and constants; reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ptz::visca {

using Bytes = std::vector<uint8_t>;

// Fixed frames.
extern const Bytes kIfClear;
extern const Bytes kAddressSet;
extern const Bytes kVersionInquiry;
extern const Bytes kPowerInquiry;
extern const Bytes kZoomPositionInquiry;
extern const Bytes kPanTiltPositionInquiry;
extern const Bytes kSendPowerOn;
extern const Bytes kSendPowerOff;
extern const Bytes kSendStop;
extern const Bytes kGoHome;
extern const Bytes kSendZoomTele;
extern const Bytes kSendZoomWide;
extern const Bytes kSendZoomStop;
extern const Bytes kIrisUp;
extern const Bytes kIrisDown;
extern const Bytes kExpCompUp;
extern const Bytes kExpCompDown;
extern const Bytes kExpCompOn;
extern const Bytes kBacklightOff;
extern const Bytes kAfSensitivityNormal;
extern const Bytes kDigitalZoomOn;
extern const Bytes kSlowShutterAuto;
extern const Bytes kAeFullAuto;
extern const Bytes kAeManual;
extern const Bytes kAutoFocusOn;

// Pan direction bytes and tilt direction bytes of a drive frame.
enum class Pan : uint8_t { kLeft = 0x01, kRight = 0x02, kStill = 0x03 };
enum class Tilt : uint8_t { kUp = 0x01, kDown = 0x02, kStill = 0x03 };

// 81 01 06 01 PP TT pan tilt FF.
Bytes Drive(uint8_t panSpeed, uint8_t tiltSpeed, Pan pan, Tilt tilt);
// 81 01 06 02 VV WW p p p p t t t t FF, p and t modulo 65536.
Bytes AbsolutePosition(uint8_t panSpeed, uint8_t tiltSpeed, int pan, int tilt);
// 81 01 04 47 z z z z FF.
Bytes ZoomDirect(uint16_t zoom);

// Camera addresses on a daisy chain: 1 ... 7. The frames above are those of address 1.
inline constexpr int kHighestAddress = 7;
// The frame for another camera address: a command or inquiry (0x81) gets 0x80 + address; a
// broadcast (0x88) is sent as it is.
Bytes Addressed(const Bytes& frame, int address);
// The first byte of the answers of a camera address: 0x80 + (address << 4), 0x90 for address 1.
uint8_t ReplyHeader(int address);

// True when a command answer shows acknowledge, completion or "command not executable" in the
// positions the driver accepts; only the `length` bytes received are compared. `header` is the
// answers' first byte (ReplyHeader of the camera's address).
bool IsCommandAnswer(const uint8_t* answer, size_t length, uint8_t header = 0x90);

// The 16-bit value of four nibbles 0x0p at answer[at].
uint16_t Nibbles(const uint8_t* answer, size_t at);

// The model class (0..6) of a version answer, or -1 for a camera that is not supported.
int ModelClass(uint16_t vendor, uint16_t model, bool overrideKey);

struct ClassSettings {
    uint8_t panSpeedMax, panSpeedMin, tiltSpeedMax, tiltSpeedMin;
    uint16_t zoomMax;
};
ClassSettings SettingsOf(int modelClass);

// The step of a picture offset a (pixels) at zoom z on a model class; 0 on class 0 and above
// zoom 28672.
int PanStep(int modelClass, int a, unsigned z);
int TiltStep(int modelClass, int a, unsigned z);
// The piecewise factor A(z) of the pan and tilt tables (for tests and tools).
int PanStepFactor(int modelClass, unsigned z);
int TiltStepFactor(int modelClass, unsigned z);

// Folds a target into the range of the model class (classes 3-6), once per correction.
void Fold(int modelClass, int* pan, int* tilt);

}  // namespace ptz::visca
