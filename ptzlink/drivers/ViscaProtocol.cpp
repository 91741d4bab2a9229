#include "ptzlink/drivers/ViscaProtocol.h"

namespace ptz::visca {

// Header 0x88 is the VISCA broadcast, 0x81 addresses camera 1, and 0xFF ends each frame.
const Bytes kIfClear{0x88, 0x01, 0x00, 0x01, 0xFF};
const Bytes kAddressSet{0x88, 0x30, 0x01, 0xFF};
const Bytes kVersionInquiry{0x81, 0x09, 0x00, 0x02, 0xFF};
const Bytes kPowerInquiry{0x81, 0x09, 0x04, 0x00, 0xFF};
const Bytes kZoomPositionInquiry{0x81, 0x09, 0x04, 0x47, 0xFF};
const Bytes kPanTiltPositionInquiry{0x81, 0x09, 0x06, 0x12, 0xFF};
const Bytes kSendPowerOn{0x81, 0x01, 0x04, 0x00, 0x02, 0xFF};
const Bytes kSendPowerOff{0x81, 0x01, 0x04, 0x00, 0x03, 0xFF};
const Bytes kSendStop{0x81, 0x01, 0x06, 0x01, 0x0E, 0x0C, 0x03, 0x03, 0xFF};
const Bytes kGoHome{0x81, 0x01, 0x06, 0x04, 0xFF};
const Bytes kSendZoomTele{0x81, 0x01, 0x04, 0x07, 0x24, 0xFF};
const Bytes kSendZoomWide{0x81, 0x01, 0x04, 0x07, 0x34, 0xFF};
const Bytes kSendZoomStop{0x81, 0x01, 0x04, 0x07, 0x00, 0xFF};
const Bytes kIrisUp{0x81, 0x01, 0x04, 0x0B, 0x02, 0xFF};
const Bytes kIrisDown{0x81, 0x01, 0x04, 0x0B, 0x03, 0xFF};
const Bytes kExpCompUp{0x81, 0x01, 0x04, 0x0E, 0x02, 0xFF};
const Bytes kExpCompDown{0x81, 0x01, 0x04, 0x0E, 0x03, 0xFF};
const Bytes kExpCompOn{0x81, 0x01, 0x04, 0x3E, 0x02, 0xFF};
const Bytes kBacklightOff{0x81, 0x01, 0x04, 0x33, 0x03, 0xFF};
const Bytes kAfSensitivityNormal{0x81, 0x01, 0x04, 0x58, 0x02, 0xFF};
const Bytes kDigitalZoomOn{0x81, 0x01, 0x04, 0x06, 0x02, 0xFF};
const Bytes kSlowShutterAuto{0x81, 0x01, 0x04, 0x5A, 0x02, 0xFF};
const Bytes kAeFullAuto{0x81, 0x01, 0x04, 0x39, 0x00, 0xFF};
const Bytes kAeManual{0x81, 0x01, 0x04, 0x39, 0x03, 0xFF};
const Bytes kAutoFocusOn{0x81, 0x01, 0x04, 0x38, 0x02, 0xFF};

namespace {

// Puts the highest nibble first, so 0x1234 becomes 01 02 03 04. Each byte stays below 0x10 and
// cannot be mistaken for the 0xFF that ends a frame.
void PutNibbles(Bytes* out, unsigned v) {
    for (int i = 3; i >= 0; --i) out->push_back(static_cast<uint8_t>((v >> (4 * i)) & 0x0F));
}

bool Match(const uint8_t* a, size_t length, size_t at, std::initializer_list<uint8_t> want) {
    // Checking the length first keeps the loop inside the received bytes; bytes after the pattern
    // are ignored.
    if (at + want.size() > length) return false;
    size_t i = at;
    for (uint8_t w : want)
        if (a[i++] != w) return false;
    return true;
}

// One segment table: start value and drop of segments 1..9, and the divisor.
struct StepTable {
    int start[9];
    int drop[9];
};

constexpr StepTable kPanClass1 = {{1650, 1650, 1020, 825, 675, 525, 360, 270, 120},
                                  {450, 630, 195, 150, 150, 165, 90, 150, 60}};
constexpr StepTable kPanClass2 = {{218, 180, 147, 117, 90, 67, 48, 33, 23},
                                  {38, 33, 30, 27, 23, 19, 15, 10, 17}};
constexpr StepTable kPanClass345 = {{110, 80, 68, 55, 45, 35, 24, 18, 12}, {30, 12, 13, 10, 10, 11, 6, 4, 6}};
constexpr StepTable kPanClass6 = {{220, 160, 136, 110, 90, 70, 48, 36, 24},
                                  {60, 24, 26, 20, 20, 22, 12, 12, 12}};
constexpr StepTable kTiltClass1 = {{1890, 1530, 1230, 990, 750, 600, 405, 300, 150},
                                   {360, 300, 240, 240, 150, 195, 105, 150, 105}};
constexpr StepTable kTiltClass2 = {{235, 200, 163, 130, 100, 74, 53, 37, 25},
                                   {35, 37, 33, 30, 26, 21, 16, 12, 19}};
constexpr StepTable kTiltClass3456 = {{126, 102, 82, 66, 50, 40, 27, 20, 15},
                                      {24, 20, 16, 16, 10, 13, 7, 5, 7}};

// End of the ninth segment, 16384 + 12288, and equal to the zoom limit of class 2 in SettingsOf.
constexpr unsigned kStepZoomLimit = 28672;

// Interpolates within one segment: eight are 2048 zoom units wide, the last 12288. For pan class 2
// at z = 3072, k is 1 and 1024 * 33 / 2048 gives 16, so the factor is 180 - 16 = 164.
int Factor(const StepTable& t, unsigned z) {
    if (z > kStepZoomLimit) return 0;
    int k;
    unsigned segStart, width;
    if (z < 16384) {
        k = static_cast<int>(z / 2048);
        segStart = 2048u * static_cast<unsigned>(k);
        width = 2048;
    } else {
        k = 8;
        segStart = 16384;
        width = 12288;
    }
    // floor of a non-negative quotient
    return t.start[k] - static_cast<int>((z - segStart) * static_cast<unsigned>(t.drop[k]) / width);
}

// The divisor is chosen here because classes 3, 4 and 5 share a table: class 4 divides by 1000
// instead of 10, matching its circle of 360 instead of 36000 in Fold. A null table makes the step
// 0.
const StepTable* PanTable(int c, int* divisor) {
    switch (c) {
        case 1:
            *divisor = 1000;
            return &kPanClass1;
        case 2:
            *divisor = 100;
            return &kPanClass2;
        case 3:
        case 5:
            *divisor = 10;
            return &kPanClass345;
        case 4:
            *divisor = 1000;
            return &kPanClass345;
        case 6:
            *divisor = 10;
            return &kPanClass6;
        default:
            return nullptr;
    }
}

// Negative divisors reverse the sign for classes 3 to 6: class 3 with a = 50 at z = 0 gives 50 *
// 126 / -10 = -630.
const StepTable* TiltTable(int c, int* divisor) {
    switch (c) {
        case 1:
            *divisor = 1000;
            return &kTiltClass1;
        case 2:
            *divisor = 100;
            return &kTiltClass2;
        case 3:
        case 5:
        case 6:
            *divisor = -10;
            return &kTiltClass3456;
        case 4:
            *divisor = -1000;
            return &kTiltClass3456;
        default:
            return nullptr;
    }
}

int Step(const StepTable* t, int divisor, int a, unsigned z) {
    if (!t || z > kStepZoomLimit) return 0;
    // The product is formed in 64 bits so that a large offset cannot overflow it. Division
    // truncates toward zero, so 6300 / -1000 gives -6.
    return static_cast<int>(static_cast<int64_t>(a) * Factor(*t, z) / divisor);
}

}  // namespace

Bytes Drive(uint8_t panSpeed, uint8_t tiltSpeed, Pan pan, Tilt tilt) {
    return {
        0x81, 0x01, 0x06, 0x01, panSpeed, tiltSpeed, static_cast<uint8_t>(pan), static_cast<uint8_t>(tilt),
        0xFF};
}

Bytes AbsolutePosition(uint8_t panSpeed, uint8_t tiltSpeed, int pan, int tilt) {
    Bytes out{0x81, 0x01, 0x06, 0x02, panSpeed, tiltSpeed};
    // The mask leaves a negative target in 16-bit two's complement: -100 goes out as 0F 0F 09 0C.
    PutNibbles(&out, static_cast<unsigned>(pan) & 0xFFFF);
    PutNibbles(&out, static_cast<unsigned>(tilt) & 0xFFFF);
    out.push_back(0xFF);
    return out;
}

Bytes ZoomDirect(uint16_t zoom) {
    Bytes out{0x81, 0x01, 0x04, 0x47};
    PutNibbles(&out, zoom);
    out.push_back(0xFF);
    return out;
}

Bytes Addressed(const Bytes& frame, int address) {
    Bytes out = frame;
    if (!out.empty() && out[0] == 0x81) out[0] = static_cast<uint8_t>(0x80 | (address & 0x07));
    return out;
}

uint8_t ReplyHeader(int address) {
    return static_cast<uint8_t>(0x80 | ((address & 0x07) << 4));
}

bool IsCommandAnswer(const uint8_t* a, size_t n, uint8_t h) {
    return Match(a, n, 0, {h, 0x41, 0xFF}) || Match(a, n, 3, {h, 0x41, 0xFF}) ||
           Match(a, n, 0, {h, 0x51, 0xFF}) || Match(a, n, 3, {h, 0x52, 0xFF}) ||
           Match(a, n, 0, {h, 0x61, 0x41, 0xFF});
}

// Reads four bytes without a length check, so the caller must make sure that they were received.
uint16_t Nibbles(const uint8_t* a, size_t at) {
    unsigned v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 4) | (a[at + i] & 0x0F);
    return static_cast<uint16_t>(v);
}

// Vendor 0x0020 gives class 6 whatever the model or key. Class 4 is reached only through
// overrideKey, which has no effect on the other models.
int ModelClass(uint16_t vendor, uint16_t model, bool overrideKey) {
    if (vendor == 0x0020) return 6;
    if (vendor != 0x0001) return -1;
    switch (model) {
        case 0x0402:
            return 0;
        case 0x040E:
        case 0x0504:
            return overrideKey ? 4 : 1;
        case 0x040D:
            return 2;
        case 0x0439:
            return overrideKey ? 4 : 3;
        case 0x0701:
            return 5;
        default:
            return -1;
    }
}

ClassSettings SettingsOf(int c) {
    switch (c) {
        case 0:
            return {0x18, 1, 0x14, 1, 0x03FF};
        case 2:
            return {0x18, 1, 0x14, 1, 0x7000};
        default:
            return {0x18, 1, 0x17, 1, 0x7AC0};
    }
}

int PanStep(int c, int a, unsigned z) {
    int d = 1;
    const StepTable* t = PanTable(c, &d);
    return Step(t, d, a, z);
}

int TiltStep(int c, int a, unsigned z) {
    int d = 1;
    const StepTable* t = TiltTable(c, &d);
    return Step(t, d, a, z);
}

int PanStepFactor(int c, unsigned z) {
    int d = 1;
    const StepTable* t = PanTable(c, &d);
    return t ? Factor(*t, z) : 0;
}

int TiltStepFactor(int c, unsigned z) {
    int d = 1;
    const StepTable* t = TiltTable(c, &d);
    return t ? Factor(*t, z) : 0;
}

void Fold(int c, int* pan, int* tilt) {
    // In 64 bits, stored back as 32-bit values: a position made of extreme offsets wraps instead
    // of overflowing.
    std::int64_t half, tiltMax, full;
    std::int64_t p = *pan, t = *tilt;
    if (c == 3 || c == 5) {
        half = 18000, tiltMax = 12000, full = 36000;
    } else if (c == 4) {
        half = 180, tiltMax = 120, full = 360;
    } else if (c == 6) {
        // Class 6 clamps tilt at 0 instead of mirroring it, so pan needs no half turn.
        if (t < 0) t = 0;
        if (t > 16384) t = 16384;
        if (p < 0) {
            p += 63600;
        } else if (p > 63600) {
            p -= 63600;
        }
        *pan = static_cast<int>(p);
        *tilt = static_cast<int>(t);
        return;
    } else {
        return;
    }
    // Tilt is corrected before pan because mirroring a negative tilt turns pan by half a circle,
    // possibly past the end. In class 3, pan 20000 and tilt -500 become 38000 and 500, then pan
    // wraps to 2000.
    if (t < 0) {
        p += half;
        t = -t;
    } else if (t > tiltMax) {
        t = tiltMax;
    }
    if (p < 0) {
        p += full;
    } else if (p > full) {
        p -= full;
    }
    *pan = static_cast<int>(p);
    *tilt = static_cast<int>(t);
}

}  // namespace ptz::visca
