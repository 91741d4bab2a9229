/*
 * Builds the byte frames sent to the camera and takes its replies apart, and holds the arithmetic
 * that depends on model and zoom. Requests share one four-byte prefix and the terminator, with
 * numbers written as uppercase hexadecimal characters. A received buffer goes through
 * ExtractReplyFrame first, because IsAck and ParseHex rely on fixed offsets from the start of a
 * frame. Nothing here does I/O or keeps state that changes between calls.
 */
#include "ptzlink/drivers/CanonVccProtocol.h"

#include <cstring>

namespace ptz::canon {
namespace {

// Percent factors over ten zoom segments, each width units long. A base is the factor at the start
// of its segment and the slope is the drop across it, so each base minus its slope must equal the
// next base (100 - 13 = 87), or the factor would jump at the boundary.
struct StepTable {
    int width;
    int limit;
    int base[10];
    int slope[10];
};

constexpr StepTable kPan512 = {
    214, 2142, {100, 87, 74, 61, 51, 41, 32, 24, 17, 12}, {13, 13, 13, 10, 10, 9, 8, 7, 5, 4}};
constexpr StepTable kTilt512 = {
    214, 2142, {110, 95, 82, 69, 56, 47, 36, 27, 19, 13}, {15, 13, 13, 13, 9, 11, 9, 8, 6, 3}};
constexpr StepTable kPan513 = {
    196, 1958, {85, 73, 63, 52, 41, 32, 24, 17, 11, 7}, {12, 10, 11, 11, 9, 8, 7, 6, 4, 3}};
constexpr StepTable kTilt513 = {
    196, 1958, {95, 81, 68, 56, 45, 35, 26, 18, 13, 8}, {14, 13, 12, 11, 10, 9, 8, 5, 5, 3}};

// Scales the offset d by a factor interpolated for zoom z; a zoom beyond the table gives no step.
// With kPan512, d = 50 and z = 300, segment 2 applies: 87 + 13 * (214 - 300) / 214 is 82, and 50 *
// 82 / 100 is 41. Division truncates towards zero, so very small offsets can vanish.
int Step(const StepTable& t, int d, unsigned z) {
    if (z > static_cast<unsigned>(t.limit)) return 0;
    int zi = static_cast<int>(z);
    int k = zi / t.width + 1;  // segment 1..10; the last one includes the limit
    if (k > 10) k = 10;
    int f = t.base[k - 1] + t.slope[k - 1] * (t.width * (k - 1) - zi) / t.width;
    return static_cast<int>(static_cast<int64_t>(d) * f / 100);
}

}  // namespace

Bytes Request(std::initializer_list<uint8_t> command) {
    Bytes out;
    out.reserve(command.size() + 5);
    for (uint8_t b : {uint8_t{0xFF}, uint8_t{0x30}, uint8_t{0x30}, uint8_t{0x00}}) out.push_back(b);
    for (uint8_t b : command) out.push_back(b);
    out.push_back(kTerminator);
    return out;
}

// Most significant digit first, padded with zeros: 40 in three digits is "028". Higher bits that
// do not fit are dropped silently, so the caller must keep the value in range.
Bytes HexDigits(unsigned value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    Bytes out;
    for (int i = digits - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(kDigits[(value >> (4 * i)) & 0xF]));
    return out;
}

namespace {
Bytes WithDigits(std::initializer_list<uint8_t> head, const Bytes& digits) {
    Bytes out;
    out.reserve(head.size() + digits.size() + 5);
    for (uint8_t b : {uint8_t{0xFF}, uint8_t{0x30}, uint8_t{0x30}, uint8_t{0x00}}) out.push_back(b);
    for (uint8_t b : head) out.push_back(b);
    for (uint8_t b : digits) out.push_back(b);
    out.push_back(kTerminator);
    return out;
}
}  // namespace

// Each function builds its frame on the first call and returns the same object afterwards.
// Initialisation of a local static is thread-safe, and the reference stays valid for callers that
// keep it during an exchange.
#define PTZ_CANON_FRAME(name, ...)                         \
    const Bytes& name() {                                  \
        static const Bytes frame = Request({__VA_ARGS__}); \
        return frame;                                      \
    }
PTZ_CANON_FRAME(PowerOnFrame, 0xA0, 0x31)
PTZ_CANON_FRAME(PowerOffFrame, 0xA0, 0x30)
PTZ_CANON_FRAME(TiltUpFrame, 0x60, 0x30, 0x31)
PTZ_CANON_FRAME(TiltDownFrame, 0x60, 0x30, 0x32)
PTZ_CANON_FRAME(PanLeftFrame, 0x60, 0x32, 0x30)
PTZ_CANON_FRAME(PanRightFrame, 0x60, 0x31, 0x30)
PTZ_CANON_FRAME(PanTiltStopFrame, 0x60, 0x30, 0x30)
PTZ_CANON_FRAME(ZoomTeleFrame, 0xA2, 0x32)
PTZ_CANON_FRAME(ZoomWideFrame, 0xA2, 0x31)
PTZ_CANON_FRAME(ZoomStopFrame, 0xA2, 0x30)
PTZ_CANON_FRAME(HomeFrame, 0x57)
PTZ_CANON_FRAME(ControlBeginFrame, 0x90, 0x30)
PTZ_CANON_FRAME(ControlEndFrame, 0x90, 0x31)
PTZ_CANON_FRAME(NoticeOffFrame, 0x94, 0x30)
PTZ_CANON_FRAME(NoticeOnFrame, 0x94, 0x31)
PTZ_CANON_FRAME(SetBrightnessModeFrame, 0xA5, 0x32)
PTZ_CANON_FRAME(QueryBrightnessFrame, 0xA5, 0x3C)
PTZ_CANON_FRAME(QueryModelFrame, 0x87)
PTZ_CANON_FRAME(QueryStatusFrame, 0x86)
PTZ_CANON_FRAME(QueryZoomFrame, 0xB4, 0x30)
PTZ_CANON_FRAME(QueryZoomMaxFrame, 0xB4, 0x33)
PTZ_CANON_FRAME(QueryPanTiltFrame, 0x63)
#undef PTZ_CANON_FRAME

Bytes SetBrightnessFrame(unsigned value) {
    return WithDigits({0xA5, 0x3B}, HexDigits(value, 2));
}
// k must be a single digit, as it is sent as one character; the driver uses 0 to 3.
Bytes QuerySpeedLimitFrame(int k) {
    return Request({0x59, static_cast<uint8_t>(0x30 + k)});
}
Bytes SetPanSpeedFrame(unsigned speed) {
    return WithDigits({0x50}, HexDigits(speed, 3));
}
Bytes SetTiltSpeedFrame(unsigned speed) {
    return WithDigits({0x51}, HexDigits(speed, 3));
}
Bytes ZoomSettingFrame(unsigned value) {
    return WithDigits({0xB4, 0x31}, HexDigits(value, 1));
}
Bytes SetZoomFrame(unsigned zoom) {
    return WithDigits({0xB3}, HexDigits(zoom, 4));
}

Bytes SetPanTiltFrame(uint32_t pan, uint32_t tilt) {
    // Limited before conversion, since HexDigits would otherwise cut a large position to its low
    // 16 bits and send a different one.
    if (pan > kPanLimit) pan = kPanLimit;
    if (tilt > kTiltLimit) tilt = kTiltLimit;
    Bytes digits = HexDigits(pan, 4);
    for (uint8_t b : HexDigits(tilt, 4)) digits.push_back(b);
    return WithDigits({0x62}, digits);
}

// Skips bytes before the first start byte, finds the terminator after it, then restarts at the
// last start byte in between. A frame that was broken off is thus dropped: FE 30 FA 30 30 30 30 EF
// yields the six bytes from FA. The returned length includes the terminator.
size_t ExtractReplyFrame(uint8_t* buffer, size_t length) {
    size_t first = 0;
    while (first < length && buffer[first] != 0xFE && buffer[first] != 0xFA) ++first;
    if (first == length) return 0;
    size_t end = first + 1;
    while (end < length && buffer[end] != kTerminator) ++end;
    if (end >= length) return 0;
    size_t start = first;
    for (size_t i = first; i < end; ++i)
        if (buffer[i] == 0xFE || buffer[i] == 0xFA) start = i;
    size_t n = end - start + 1;
    // Source and destination can overlap, which memcpy would not allow.
    std::memmove(buffer, buffer + start, n);
    return n;
}

// The length is tested first, so offsets 3 and 4 are read only when they exist.
bool IsAck(const uint8_t* reply, size_t length) {
    return length == 6 && reply[3] == 0x30 && reply[4] == 0x30;
}

// Accepts both letter cases and writes the output only if every digit is valid: "1F4" gives 500.
// More than eight digits would push the leading ones out of a 32-bit value.
bool ParseHex(const uint8_t* reply, size_t length, size_t at, int digits, unsigned* value) {
    if (at + static_cast<size_t>(digits) > length) return false;
    unsigned v = 0;
    for (int i = 0; i < digits; ++i) {
        uint8_t c = reply[at + static_cast<size_t>(i)];
        unsigned d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10u;
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10u;
        } else {
            return false;
        }
        v = (v << 4) | d;
    }
    *value = v;
    return true;
}

// Compares exactly five bytes, so the name needs no terminating zero. The trailing space in "C50i
// " is what separates it from "C50iR".
int MatchModel(const uint8_t* name5) {
    if (std::memcmp(name5, "VC-C4", 5) == 0) return kModelVcc4;
    if (std::memcmp(name5, "C50iR", 5) == 0) return kModelC50iR;
    if (std::memcmp(name5, "C50i ", 5) == 0) return kModelC50i;
    return 0;
}

// Adds two thirds of the speed range, scaled by the zoom still unused, to the minimum. With speeds
// 8 to 800 and a maximum zoom of 2000, the limit is 536 at zoom 0, 272 at 1000 and 8 at 2000.
// Requires a nonzero zoomMax, z no greater than it, and speedMin no greater than speedMax.
uint16_t RampLimit(uint16_t speedMin, uint16_t speedMax, uint16_t zoomMax, uint16_t z) {
    uint32_t range = static_cast<uint32_t>(speedMax) - speedMin;
    uint32_t part = 2u * range * (static_cast<uint32_t>(zoomMax) - z) / 3u;
    return static_cast<uint16_t>(speedMin + part / zoomMax);
}

// The sign of d is kept, so a negative offset gives a step in the opposite direction.
int PanStepFromPixels(int model, int d, unsigned z) {
    if (model == kModelVcc4) return Step(kPan512, d, z);
    if (model == kModelC50i) return Step(kPan513, d, z);
    return 0;
}

int TiltStepFromPixels(int model, int d, unsigned z) {
    if (model == kModelVcc4) return Step(kTilt512, d, z);
    if (model == kModelC50i) return Step(kTilt513, d, z);
    return 0;
}

}  // namespace ptz::canon
