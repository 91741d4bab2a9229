/*
 * Plays the camera's side of VISCA, turning each message that ends in 0xFF into state changes and
 * queued replies. Answer drops leading noise, filters by address and rewrites the header to
 * address 1; AnswerAsAddressOne then matches the message, and Answer puts the camera's own header
 * on the replies. Commands and inquiries work on the same CameraState, so an inquiry reports what
 * earlier commands stored. The order of the checks matters: inquiries and the power switch are
 * handled before the test that refuses commands while the camera is off.
 */
#include "ptzlink/tools/camsim/ViscaCamera.h"

#include <algorithm>
#include <cstdlib>

#include "ptzlink/tools/camsim/Catalog.h"

namespace camsim {
namespace {

const Bytes kAckDone{0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF};
const Bytes kNotExecutable{0x90, 0x61, 0x41, 0xFF};
const Bytes kSyntaxError{0x90, 0x60, 0x02, 0xFF};

// Joins the low nibbles of four bytes, highest first: 04 06 05 00 gives 0x4650, which is 18000.
// The caller must have checked the message length, as b[at] to b[at + 3] are read unchecked.
unsigned Nibbles(const Bytes& b, size_t at) {
    unsigned v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 4) | (b[at + i] & 0x0F);
    return v;
}

// The inverse of Nibbles. Only the low 16 bits are sent, so -1 goes out as 0F 0F 0F 0F.
void PutNibbles(Bytes* b, unsigned v) {
    for (int i = 3; i >= 0; --i) b->push_back(static_cast<uint8_t>((v >> (4 * i)) & 0x0F));
}

std::unique_ptr<SimulatedCamera> Make(const std::string& model) {
    return std::make_unique<ViscaCamera>(model);
}

const bool kRegistered =
    RegisterModels({{"visca-0001-0402", 1, "Sony VISCA, model class 0"},
                    {"visca-0001-040e", 1, "Sony VISCA, model class 1 (4 with the override)"},
                    {"visca-0001-0504", 1, "Sony VISCA, model class 1 (4 with the override)"},
                    {"visca-0001-040d", 1, "Sony VISCA, model class 2"},
                    {"visca-0001-0439", 1, "Sony VISCA, model class 3 (4 with the override)"},
                    {"visca-0001-0701", 1, "Sony VISCA, model class 5"},
                    {"visca-0020-0001", 1, "VISCA vendor 0x0020, model class 6"},
                    {"visca-0005-0501", 3, "VISCA variant"}},
                   &Make);

}  // namespace

ViscaCamera::ViscaCamera(const std::string& model) : SimulatedCamera(model) {
    (void)kRegistered;
    // The 15 characters are "visca-" (6), four digits, a dash and four digits, hence the offsets 6
    // and 11. Any other shape leaves both codes at zero.
    if (model.size() == 15 && model.compare(0, 6, "visca-") == 0) {
        vendor_ = static_cast<uint16_t>(std::strtoul(model.substr(6, 4).c_str(), nullptr, 16));
        modelCode_ = static_cast<uint16_t>(std::strtoul(model.substr(11, 4).c_str(), nullptr, 16));
    }
    swappedPan_ = vendor_ == 0x0001 && modelCode_ == 0x0701;
    CameraState s;
    s.pan = 18000;
    s.tilt = 6000;
    SetState(s);
}

bool ViscaCamera::ExpCompOn() {
    auto lock = Lock();
    return expCompOn_;
}

bool ViscaCamera::FrameComplete(const Bytes& pending) const {
    return !pending.empty() && pending.back() == 0xFF;
}

Bytes ViscaCamera::Noise(size_t length) const {
    Bytes out;
    // The values stay within 0x20 to 0x5B, so the noise can never contain the terminator 0xFF or a
    // header byte.
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(0x20 + (i * 13) % 60));
    return out;
}

void ViscaCamera::Answer(const Bytes& frame, std::vector<Reply>* replies) {
    // A message begins with its header byte 0x8X; what came before it is line noise (the
    // detection scan's probes of other protocols, for one).
    Bytes f(std::find_if(frame.begin(), frame.end(), [](uint8_t b) { return (b & 0xF0) == 0x80; }),
            frame.end());
    // Frames for another camera of the chain are handed on unanswered; this camera's own are
    // read as those of address 1 and answered under its own reply header.
    const auto own = static_cast<uint8_t>(0x80 | address());
    if (!f.empty() && f[0] == 0x88 && !answersBroadcasts()) return;
    if (!f.empty() && f[0] != 0x88) {
        if (f[0] != own) return;
        f[0] = 0x81;
    }
    // Replies already in the list belong to earlier work; only those added from here on get the
    // new header.
    const size_t before = replies->size();
    AnswerAsAddressOne(f, replies);
    const auto header = static_cast<uint8_t>(0x80 | (address() << 4));
    for (size_t r = before; r < replies->size(); ++r) {
        Bytes& b = (*replies)[r].bytes;
        // A 0x90 is a header only at the start or right after a terminator; elsewhere it is data
        // and must stay. For address 2 the header is 0xA0, so 90 41 FF 90 51 FF becomes A0 41 FF
        // A0 51 FF.
        for (size_t i = 0; i < b.size(); ++i)
            if (b[i] == 0x90 && (i == 0 || b[i - 1] == 0xFF)) b[i] = header;
    }
}

void ViscaCamera::AnswerAsAddressOne(const Bytes& f, std::vector<Reply>* replies) {
    CameraState& s = state();
    auto reply = [&](Bytes b) { replies->push_back({std::move(b), 0}); };
    // Matches a whole message: head lists every byte but the terminator, which accounts for the
    // one extra byte in the size.
    auto is = [&](std::initializer_list<uint8_t> head) {
        return f.size() == head.size() + 1 && std::equal(head.begin(), head.end(), f.begin());
    };
    const size_t n = f.size();

    // Broadcasts.
    if (is({0x88, 0x01, 0x00, 0x01})) return reply(f);
    if (is({0x88, 0x30, 0x01})) return reply({0x88, 0x30, 0x02, 0xFF});
    if (n < 4 || f[0] != 0x81) return;

    // Inquiries.
    if (is({0x81, 0x09, 0x00, 0x02})) {
        uint16_t vendor = vendor_, code = modelCode_;
        // Only the reply lies; vendor_ and modelCode_ keep the real identity.
        if (fault() == Fault::kWrongModel) vendor = 0x0001, code = 0x0403;
        return reply({0x90, 0x50, static_cast<uint8_t>(vendor >> 8), static_cast<uint8_t>(vendor),
                      static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 0x01, 0x00, 0x02, 0xFF});
    }
    if (is({0x81, 0x09, 0x04, 0x00}))
        return reply({0x90, 0x50, static_cast<uint8_t>(s.power ? 0x02 : 0x03), 0xFF});
    if (is({0x81, 0x09, 0x04, 0x47})) {
        Bytes r{0x90, 0x50};
        PutNibbles(&r, static_cast<unsigned>(s.zoom));
        r.push_back(0xFF);
        return reply(r);
    }
    if (is({0x81, 0x09, 0x06, 0x12})) {
        Bytes r{0x90, 0x50};
        PutNibbles(&r, static_cast<unsigned>(s.pan));
        PutNibbles(&r, static_cast<unsigned>(s.tilt));
        r.push_back(0xFF);
        return reply(r);
    }
    if (f[1] != 0x01) return reply(kSyntaxError);

    // Power.
    if (is({0x81, 0x01, 0x04, 0x00, 0x02}) || is({0x81, 0x01, 0x04, 0x00, 0x03})) {
        s.power = f[4] == 0x02;
        return reply(kAckDone);
    }
    // Must follow the power command, or a camera that is off could never be switched on again.
    if (!s.power) return reply(kNotExecutable);

    if (n == 9 && f[2] == 0x06 && f[3] == 0x01) {  // drive
        s.panSpeed = f[4];
        s.tiltSpeed = f[5];
        // 81 01 06 01 01 01 01 03 FF pans left (-1) with tilt stopped; with swappedPan_ the same
        // frame stores +1.
        int pan = f[6] == 0x01 ? -1 : f[6] == 0x02 ? 1 : 0;
        s.panDirection = swappedPan_ ? -pan : pan;
        s.tiltDirection = f[7] == 0x01 ? 1 : f[7] == 0x02 ? -1 : 0;
        return reply(kAckDone);
    }
    if (is({0x81, 0x01, 0x06, 0x04})) {  // home
        s.pan = 0;
        s.tilt = 0;
        return reply(kAckDone);
    }
    // Fifteen bytes are four of head, two speeds, four nibbles of pan from index 6, four of tilt
    // from index 10, and the terminator.
    if (n == 15 && f[2] == 0x06 && f[3] == 0x02) {  // absolute position
        s.panSpeed = f[4];
        s.tiltSpeed = f[5];
        s.pan = static_cast<int>(Nibbles(f, 6));
        s.tilt = static_cast<int>(Nibbles(f, 10));
        return reply(kAckDone);
    }
    if (n == 6 && f[2] == 0x04 && f[3] == 0x07) {  // zoom drive
        // The high nibble picks the direction and the low one is ignored: 0x25 gives 1, 0x35 gives
        // -1, and 0x00 stops.
        s.zoomDirection = (f[4] & 0xF0) == 0x20 ? 1 : (f[4] & 0xF0) == 0x30 ? -1 : 0;
        return reply(kAckDone);
    }
    if (n == 9 && f[2] == 0x04 && f[3] == 0x47) {  // zoom direct
        s.zoom = static_cast<int>(Nibbles(f, 4));
        return reply(kAckDone);
    }
    if (n == 6 && f[2] == 0x04) {
        switch (f[3]) {
            case 0x0B:  // iris
                s.iris += f[4] == 0x02 ? 1 : f[4] == 0x03 ? -1 : 0;
                return reply(kAckDone);
            case 0x0E:  // exposure compensation
                // Refused until the 0x3E command has switched compensation on with 0x02.
                if (!expCompOn_) return reply(kNotExecutable);
                s.brightness += f[4] == 0x02 ? 1 : f[4] == 0x03 ? -1 : 0;
                return reply(kAckDone);
            case 0x3E:
                expCompOn_ = f[4] == 0x02;
                return reply(kAckDone);
            // These are acknowledged without any change of state.
            case 0x33:
            case 0x58:
            case 0x06:
            case 0x5A:
            case 0x39:
            case 0x38:
                return reply(kAckDone);
            default:
                break;
        }
    }
    reply(kSyntaxError);
}

}  // namespace camsim
