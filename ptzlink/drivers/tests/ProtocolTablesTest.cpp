// The arithmetic of the Canon and VISCA protocols: step tables, ramp limits, folding, model
// classes, reply parsing.
#include <gtest/gtest.h>

#include <cstring>

#include "ptzlink/drivers/CanonVccProtocol.h"
#include "ptzlink/drivers/ViscaProtocol.h"

namespace ptz {
namespace {

// Checks the pure calculations and frame builders of two camera protocols by comparing their
// results with tables of literal inputs and outputs. No camera, port or clock is involved, and the
// tests share no state, so they can run in any order. The Canon tests go from pixel offsets to
// steps, then to frames sent and replies taken apart. The VISCA tests start from the model class,
// because that number selects the step factors and the folding rule. The rows sit mostly at
// segment ends and range limits, where a changed comparison or rounding shows first.
TEST(CanonProtocol, PixelStepsFollowTheZoomSegments) {
    // Sums in the expected columns spell out the interpolation inside a zoom segment, with integer
    // division that truncates toward zero. For the C50i row at zoom 1000, pan is 41 + (-1944 /
    // 196) = 41 - 9 = 32, and 7 * 32 / 100 gives 2. Zoom 2142 is the last value with a step for
    // the VC-C4; 2143 gives 0.
    struct Case {
        int model, d;
        unsigned z;
        int pan, tilt;
    } cases[] = {
        {canon::kModelVcc4, 100, 300, 82, 95 + 13 * (214 - 300) / 214},
        {canon::kModelVcc4, 100, 0, 100, 110},
        {canon::kModelVcc4, -100, 0, -100, -110},
        {canon::kModelVcc4, 100, 2142, 12 + 4 * (1926 - 2142) / 214, 13 + 3 * (1926 - 2142) / 214},
        {canon::kModelVcc4, 100, 2143, 0, 0},
        {canon::kModelC50i, 100, 196, 73, 81},
        {canon::kModelC50i, 7, 1000, 7 * (41 + 9 * (784 - 1000) / 196) / 100,
         7 * (45 + 10 * (784 - 1000) / 196) / 100},
        {canon::kModelC50iR, 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canon::PanStepFromPixels(c.model, c.d, c.z), c.pan) << c.model << " z " << c.z;
        EXPECT_EQ(canon::TiltStepFromPixels(c.model, c.d, c.z), c.tilt) << c.model << " z " << c.z;
    }
}

TEST(CanonProtocol, RampLimitsAndFrames) {
    // The limit falls from the minimum plus two thirds of the span at zoom 0 (20 + 400 = 420) to
    // the bare minimum at full zoom. Halfway, at 1071, it is 20 + 200 = 220.
    EXPECT_EQ(canon::RampLimit(20, 620, 2142, 0), 20 + 2 * 600 / 3);
    EXPECT_EQ(canon::RampLimit(20, 620, 2142, 2142), 20);
    EXPECT_EQ(canon::RampLimit(20, 620, 2142, 1071), 20 + (2 * 600 * 1071 / 3) / 2142);
    // Positions are clamped before they become hex digits: 40000 is above the pan limit 0x8379
    // (33657), so the limit is sent.
    EXPECT_EQ(canon::SetPanTiltFrame(40000, 100),
              canon::Request({0x62, '8', '3', '7', '9', '0', '0', '6', '4'}));
    // A negative pan cast to unsigned is a huge number, so it ends at the upper limit and not at
    // 0. Tilt 0x810C is one above its limit and becomes 0x810B.
    EXPECT_EQ(canon::SetPanTiltFrame(static_cast<uint32_t>(-1), 0x810C),
              canon::Request({0x62, '8', '3', '7', '9', '8', '1', '0', 'B'}));
    EXPECT_EQ(canon::SetZoomFrame(0x12AB), canon::Request({0xB3, '1', '2', 'A', 'B'}));
    EXPECT_EQ(canon::PowerOnFrame().size(), 7u);
    EXPECT_EQ(canon::HomeFrame().size(), 6u);
}

TEST(CanonProtocol, ReplyFramesAndModels) {
    struct Case {
        std::vector<uint8_t> in;
        std::vector<uint8_t> frame;
    } cases[] = {
        {{0xFE, 0x30, 0x30, 0x30, 0x30, 0xEF}, {0xFE, 0x30, 0x30, 0x30, 0x30, 0xEF}},
        {{0x11, 0xFA, 0x30, 0xFE, 0x30, 0x30, 0x30, 0x30, 0xEF}, {0xFE, 0x30, 0x30, 0x30, 0x30, 0xEF}},
        {{0xEF, 0xFE, 0x31, 0xEF}, {0xFE, 0x31, 0xEF}},
        {{0xFE, 0x30, 0x30}, {}},
        {{0x30, 0xEF}, {}},
    };
    // Each case is copied because the extraction rewrites the buffer it is given.
    for (auto c : cases) {
        // The frame is moved to the front of the buffer and its length returned. Bytes before the
        // 0xFE start are dropped, even a stray 0xEF, and a frame without its start or end gives 0.
        size_t n = canon::ExtractReplyFrame(c.in.data(), c.in.size());
        EXPECT_EQ(std::vector<uint8_t>(c.in.begin(), c.in.begin() + static_cast<long>(n)), c.frame);
    }
    const uint8_t digits[] = {0xFE, 0x30, 0x30, 0x30, 0x30, 'a', 'F', '0', 'G', 0xEF};
    unsigned v = 0;
    EXPECT_TRUE(canon::ParseHex(digits, sizeof(digits), 5, 3, &v));
    EXPECT_EQ(v, 0xAF0u);
    // Four digits from index 5 take in the 'G', which is not a hex digit, so the whole parse
    // fails.
    EXPECT_FALSE(canon::ParseHex(digits, sizeof(digits), 5, 4, &v));
    EXPECT_FALSE(canon::ParseHex(digits, sizeof(digits), 8, 4, &v));
    // The fifth character decides between the C50i variants: a space gives 513, 'R' gives 514, and
    // 'X' gives 0, the result for an unknown name.
    struct Name {
        const char* text;
        int model;
    } names[] = {{"VC-C4", 512}, {"C50iR", 514}, {"C50i ", 513}, {"C50iX", 0}, {"VC-C3", 0}};
    for (const auto& n : names)
        EXPECT_EQ(canon::MatchModel(reinterpret_cast<const uint8_t*>(n.text)), n.model);
}

TEST(ViscaProtocol, ModelClassesAndTheOverride) {
    // The override turns classes 1 and 3 into 4 and leaves the others as they are; -1 marks a
    // vendor and model pair that is not recognised.
    struct Case {
        uint16_t vendor, model;
        int plain, overridden;
    } cases[] = {
        {0x0001, 0x0402, 0, 0}, {0x0001, 0x040E, 1, 4},   {0x0001, 0x0504, 1, 4},
        {0x0001, 0x040D, 2, 2}, {0x0001, 0x0439, 3, 4},   {0x0001, 0x0701, 5, 5},
        {0x0020, 0x1234, 6, 6}, {0x0001, 0x0403, -1, -1}, {0x0005, 0x0501, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visca::ModelClass(c.vendor, c.model, false), c.plain) << std::hex << c.model;
        EXPECT_EQ(visca::ModelClass(c.vendor, c.model, true), c.overridden) << std::hex << c.model;
    }
}

TEST(ViscaProtocol, StepTablesAtTheirSeams) {
    EXPECT_EQ(visca::PanStepFactor(1, 2047), 1201);
    EXPECT_EQ(visca::PanStepFactor(1, 2048), 1650);
    for (int c : {3, 4, 5}) {
        EXPECT_EQ(visca::PanStepFactor(c, 16383), 15);
        EXPECT_EQ(visca::PanStepFactor(c, 16384), 12);
    }
    EXPECT_EQ(visca::PanStepFactor(6, 28672), 12);
    EXPECT_EQ(visca::TiltStepFactor(2, 0), 235);
    // Equal offsets scale differently by class: 10 gives a pan of 110 in class 3, while class 4
    // needs 100 to give 11. Class 0 does not step, nor does class 1 at zoom 28673.
    struct Case {
        int cls, a;
        unsigned z;
        int pan, tilt;
    } cases[] = {
        {0, 100, 0, 0, 0},     {1, 100, 0, 165, 189}, {1, -100, 0, -165, -189}, {2, 10, 0, 21, 23},
        {3, 10, 0, 110, -126},  // a positive offset tilts the other way
        {4, 100, 0, 11, -12},  {5, 1, 0, 11, -12},    {6, 1, 2048, 16, -10},    {1, 100, 28673, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visca::PanStep(c.cls, c.a, c.z), c.pan) << "class " << c.cls;
        EXPECT_EQ(visca::TiltStep(c.cls, c.a, c.z), c.tilt) << "class " << c.cls;
    }
}

TEST(ViscaProtocol, FoldingPerClass) {
    // In classes 3, 4 and 5 a negative tilt is mirrored and the pan turned by half a circle: 20000
    // + 18000 - 36000 = 2000. Class 4 does the same with a circle of 360. Class 6 clamps a
    // negative tilt to 0 and wraps pan by 63600, and class 1 changes nothing.
    struct Case {
        int cls, pan, tilt, foldedPan, foldedTilt;
    } cases[] = {
        {3, 20000, -500, 2000, 500},  {3, 36000, 100, 36000, 100}, {3, -1, 12001, 35999, 12000},
        {5, 100, -100, 18100, 100},   {4, 200, -5, 20, 5},         {4, 361, 121, 1, 120},
        {6, -10, -5, 63590, 0},       {6, 63601, 16385, 1, 16384}, {1, -5, -5, -5, -5},
        {3, 30000, -100, 12000, 100},
    };
    for (const auto& c : cases) {
        int p = c.pan, t = c.tilt;
        visca::Fold(c.cls, &p, &t);
        EXPECT_EQ(p, c.foldedPan) << "class " << c.cls << " pan " << c.pan;
        EXPECT_EQ(t, c.foldedTilt) << "class " << c.cls << " tilt " << c.tilt;
    }
}

TEST(ViscaProtocol, AnswerPatternsAndFrames) {
    // An acknowledgement or a completion is enough on either socket, and so is the error 0x61
    // 0x41, but not 0x60 0x02. Without the closing 0xFF nothing counts.
    struct Case {
        std::vector<uint8_t> answer;
        bool ok;
    } cases[] = {
        {{0x90, 0x41, 0xFF}, true},
        {{0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF}, true},
        {{0x90, 0x42, 0xFF, 0x90, 0x41, 0xFF}, true},
        {{0x90, 0x51, 0xFF}, true},
        {{0x90, 0x42, 0xFF, 0x90, 0x52, 0xFF}, true},
        {{0x90, 0x61, 0x41, 0xFF}, true},
        {{0x90, 0x60, 0x02, 0xFF}, false},
        {{0x90, 0x41}, false},
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(visca::IsCommandAnswer(c.answer.data(), c.answer.size()), c.ok);
    // Each position keeps its low 16 bits, sent one nibble per byte: -1 becomes F F F F, and 70000
    // (0x11170) becomes 1 1 7 0.
    EXPECT_EQ(visca::AbsolutePosition(0x18, 0x17, -1, 70000),
              (visca::Bytes{0x81, 0x01, 0x06, 0x02, 0x18, 0x17, 0xF & 0xF, 0xF, 0xF, 0xF, 0x1, 0x1, 0x7, 0x0,
                            0xFF}));
    EXPECT_EQ(visca::ZoomDirect(0x1234), (visca::Bytes{0x81, 0x01, 0x04, 0x47, 1, 2, 3, 4, 0xFF}));
}

TEST(ViscaProtocol, CameraAddressesOnAChain) {
    // Address 1 keeps the frames and answers exactly; another address changes only the header.
    EXPECT_EQ(visca::Addressed(visca::kSendStop, 1), visca::kSendStop);
    EXPECT_EQ(visca::Addressed(visca::kPanTiltPositionInquiry, 3),
              (visca::Bytes{0x83, 0x09, 0x06, 0x12, 0xFF}));
    EXPECT_EQ(visca::Addressed(visca::kSendPowerOn, 7), (visca::Bytes{0x87, 0x01, 0x04, 0x00, 0x02, 0xFF}));
    EXPECT_EQ(visca::Addressed(visca::kIfClear, 5), visca::kIfClear) << "a broadcast stays a broadcast";
    // The reply header is the address plus 8 in the high nibble, so address 2 gives 0xA0.
    EXPECT_EQ(visca::ReplyHeader(1), 0x90);
    EXPECT_EQ(visca::ReplyHeader(2), 0xA0);
    EXPECT_EQ(visca::ReplyHeader(7), 0xF0);
    struct Case {
        std::vector<uint8_t> answer;
        int address;
        bool ok;
    } cases[] = {
        {{0xA0, 0x41, 0xFF, 0xA0, 0x51, 0xFF}, 2, true},
        {{0xB0, 0x61, 0x41, 0xFF}, 3, true},
        {{0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF}, 2, false},  // camera 1's answer
        {{0xB0, 0x41, 0xFF}, 2, false},                    // camera 3's answer
        {{0x90, 0x51, 0xFF}, 1, true},
        {{0xA0, 0x51, 0xFF}, 1, false},
    };
    // A complete answer still fails when its header belongs to another address, so cameras sharing
    // a line are not mistaken for each other.
    for (const auto& c : cases)
        EXPECT_EQ(visca::IsCommandAnswer(c.answer.data(), c.answer.size(), visca::ReplyHeader(c.address)),
                  c.ok)
            << "address " << c.address;
}

}  // namespace
}  // namespace ptz
