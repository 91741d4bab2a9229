// CanonVccProtocol: the frames, reply parsing and movement arithmetic of the Canon VC-C
// protocol, as pure functions. CanonVccDriver sends and reads them over its serial channel.
//
// Thread-safety: pure functions and constants; reentrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ptz::canon {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kTerminator = 0xEF;

// Model codes set by the model query.
constexpr int kModelVcc4 = 512;
constexpr int kModelC50i = 513;
constexpr int kModelC50iR = 514;

// A request: FF 30 30 00, the command bytes, EF.
Bytes Request(std::initializer_list<uint8_t> command);
// The lowest `digits` hexadecimal digits of value, upper case, most significant first.
Bytes HexDigits(unsigned value, int digits);

// The fixed requests.
const Bytes& PowerOnFrame();
const Bytes& PowerOffFrame();
const Bytes& TiltUpFrame();
const Bytes& TiltDownFrame();
const Bytes& PanLeftFrame();
const Bytes& PanRightFrame();
const Bytes& PanTiltStopFrame();
const Bytes& ZoomTeleFrame();
const Bytes& ZoomWideFrame();
const Bytes& ZoomStopFrame();
const Bytes& HomeFrame();
const Bytes& ControlBeginFrame();
const Bytes& ControlEndFrame();
const Bytes& NoticeOffFrame();
const Bytes& NoticeOnFrame();
const Bytes& SetBrightnessModeFrame();
const Bytes& QueryBrightnessFrame();
const Bytes& QueryModelFrame();
const Bytes& QueryStatusFrame();
const Bytes& QueryZoomFrame();
const Bytes& QueryZoomMaxFrame();
const Bytes& QueryPanTiltFrame();

// The requests with parameters.
Bytes SetBrightnessFrame(unsigned value);            // A5 3B, 2 digits
Bytes QuerySpeedLimitFrame(int k);                   // 59 3k: 0 pan min, 1 pan max, 2 tilt min, 3 tilt max
Bytes SetPanSpeedFrame(unsigned speed);              // 50, 3 digits
Bytes SetTiltSpeedFrame(unsigned speed);             // 51, 3 digits
Bytes ZoomSettingFrame(unsigned value);              // B4 31, 1 digit
Bytes SetZoomFrame(unsigned zoom);                   // B3, 4 digits
Bytes SetPanTiltFrame(uint32_t pan, uint32_t tilt);  // 62, 4 + 4 digits, limited to 0x8379 / 0x810B

constexpr uint32_t kPanLimit = 33657;   // 0x8379
constexpr uint32_t kTiltLimit = 33035;  // 0x810B

// Finds the reply in the first `length` bytes of buffer: the last 0xFE or 0xFA before the first
// 0xEF that follows such a start byte, through that 0xEF. Moves it to the front and returns its
// length; 0 when there is none.
size_t ExtractReplyFrame(uint8_t* buffer, size_t length);

// True for a 6-byte reply whose bytes 3 and 4 are both '0'.
bool IsAck(const uint8_t* reply, size_t length);

// Parses `digits` hexadecimal digits (either case) at offset `at`; false on any other character
// or when the reply is too short.
bool ParseHex(const uint8_t* reply, size_t length, size_t at, int digits, unsigned* value);

// The model code of the five characters of a model reply, or 0 when it names none.
int MatchModel(const uint8_t* name5);

// The ramp limit of an axis at zoom z, with zoomMax already at least 1 and z within range.
uint16_t RampLimit(uint16_t speedMin, uint16_t speedMax, uint16_t zoomMax, uint16_t z);

// The change of pan (or tilt) position for a picture offset of d pixels at zoom z.
int PanStepFromPixels(int model, int d, unsigned z);
int TiltStepFromPixels(int model, int d, unsigned z);

}  // namespace ptz::canon
