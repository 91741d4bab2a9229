/*
 * Plays the camera's end of a request-and-reply serial protocol. FrameComplete tells when the
 * received bytes end a request; Answer then checks its header, reads or changes the shared
 * CameraState and queues replies built by the small frame helpers. Requests that move the camera
 * need the power on, and some queue a delayed notice behind their acknowledgement. A static
 * registration offers the class to the catalogue, and the constructor sets the model text and zoom
 * limit that later answers use.
 */
#include "ptzlink/tools/camsim/CanonCamera.h"

#include <algorithm>

#include "ptzlink/tools/camsim/Catalog.h"

namespace camsim {
namespace {

// Closes requests and replies alike. Numbers travel as ASCII digits, so a coded value can never
// contain it.
constexpr uint8_t kEnd = 0xEF;

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fixed width, highest digit first, with leading zeros; digits beyond the width are dropped.
// Hex(2142, 4) gives "085E".
Bytes Hex(unsigned value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    Bytes out;
    for (int i = digits - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(kDigits[(value >> (4 * i)) & 0xF]));
    return out;
}

// Accepts either letter case and writes *value only on success, so a failed parse leaves the
// caller's variable alone. "320" gives 3 * 256 + 2 * 16 + 0 = 800.
bool ParseHex(const Bytes& b, size_t at, int digits, unsigned* value) {
    if (at + static_cast<size_t>(digits) > b.size()) return false;
    unsigned v = 0;
    for (int i = 0; i < digits; ++i) {
        uint8_t c = b[at + static_cast<size_t>(i)];
        unsigned d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else {
            return false;
        }
        v = v * 16 + d;
    }
    *value = v;
    return true;
}

// A reply or notice: start byte, "00", the two-character answer code, data, end byte.
Bytes Frame(uint8_t start, const char* code, const Bytes& data = {}) {
    // Sized once and filled in place: growing a five-byte vector by insert() makes GCC 12 at -O3
    // report a false -Warray-bounds inside the reallocation.
    Bytes out(data.size() + 6);
    // Five bytes precede the data and one follows it, hence the 6 above; without data the "00"
    // frame is FE 30 30 30 30 EF.
    out[0] = start;
    out[1] = 0x30;
    out[2] = 0x30;
    out[3] = static_cast<uint8_t>(code[0]);
    out[4] = static_cast<uint8_t>(code[1]);
    std::copy(data.begin(), data.end(), out.begin() + 5);
    out.back() = kEnd;
    return out;
}

Bytes Ack() {
    return Frame(0xFE, "00");
}
Bytes NotExecutable() {
    return Frame(0xFE, "41");
}
Bytes Data(const Bytes& data) {
    return Frame(0xFE, "00", data);
}
// The start byte FA sets a notice apart from a direct reply, which starts with FE.
Bytes Notice(const Bytes& data) {
    return Frame(0xFA, "00", data);
}

// Direct replies are queued with delay 0, so a notice is due after the acknowledgement of the same
// request.
constexpr int kNoticeDelayMs = 20;

std::unique_ptr<SimulatedCamera> Make(const std::string& model) {
    return std::make_unique<CanonCamera>(model);
}

// Initialising this static is what enters the models in the catalogue; the one factory serves
// three names because it passes the name on to the constructor.
const bool kRegistered = RegisterModels(
    {{"vc-c4", 2, "Canon VC-C4"}, {"vc-c50i", 2, "Canon VC-C50i"}, {"vc-c50ir", 2, "Canon VC-C50iR"}}, &Make);

}  // namespace

CanonCamera::CanonCamera(const std::string& model) : SimulatedCamera(model) {
    (void)kRegistered;
    if (model == "vc-c4") {
        modelText_ = "VC-C4 V1.0";
        zoomMax_ = 2142;
    } else if (model == "vc-c50ir") {
        modelText_ = "C50iR V1.0";
        zoomMax_ = 1958;
    } else {
        // The double space pads the text to ten characters like the other two, so the version
        // starts at offset 6 in each.
        modelText_ = "C50i  V1.0";
        zoomMax_ = 1958;
    }
    CameraState s;
    // 0x8000 is the centre of both axes, the same position the home request restores.
    s.pan = 0x8000;
    s.tilt = 0x8000;
    s.brightness = 0x80;
    s.panSpeed = kPanSpeedMin;
    s.tiltSpeed = kTiltSpeedMin;
    SetState(s);
}

void CanonCamera::SetModelText(const std::string& text) {
    auto lock = Lock();
    modelText_ = text;
}

// The empty test must come first, since back() needs at least one byte.
bool CanonCamera::FrameComplete(const Bytes& pending) const {
    return !pending.empty() && pending.back() == kEnd;
}

// Yields bytes from 0x41 to 0x54 (0x41, 0x48, 0x4F, 0x42, ...), so noise never contains a start
// byte or the end byte.
Bytes CanonCamera::Noise(size_t length) const {
    Bytes out;
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(0x41 + (i * 7) % 20));
    return out;
}

void CanonCamera::Answer(const Bytes& f, std::vector<Reply>* replies) {
    // FF 30 30 00 cmd ... EF
    if (f.size() < 6 || f[0] != 0xFF || f[1] != 0x30 || f[2] != 0x30 || f[3] != 0x00) return;
    // Leaves the command in c[0] and its parameters after it. The length check above guarantees at
    // least the command byte.
    const Bytes c(f.begin() + 4, f.end() - 1);
    CameraState& s = state();
    auto reply = [&](Bytes b, int delay = 0) { replies->push_back({std::move(b), delay}); };
    // Queues the refusal itself, so callers just skip their work on false. It stands last in each
    // condition so that a request of the wrong form does not draw a power refusal.
    auto needPower = [&]() {
        if (!s.power) reply(NotExecutable());
        return s.power;
    };
    unsigned v = 0, w = 0;
    // A case that has dealt with its request returns; one that breaks falls through to the
    // "unknown request" reply at the end.
    switch (c.empty() ? 0 : c[0]) {
        case 0xA0:  // power
            if (c.size() == 2 && (c[1] == 0x30 || c[1] == 0x31)) {
                // Power is not guarded by needPower, or a camera that is off could never be
                // switched on. Its notice is sent whether or not notices are enabled.
                s.power = c[1] == 0x31;
                reply(Ack());
                reply(Notice({static_cast<uint8_t>(s.power ? 0x31 : 0x30)}), kNoticeDelayMs);
                return;
            }
            break;
        case 0x60:  // drive
            if (c.size() == 3 && needPower()) {
                // '1' drives the axis in the positive direction, '2' in the negative, and any
                // other value stops it.
                s.panDirection = c[1] == 0x31 ? 1 : c[1] == 0x32 ? -1 : 0;
                s.tiltDirection = c[2] == 0x31 ? 1 : c[2] == 0x32 ? -1 : 0;
                reply(Ack());
            }
            return;
        case 0xA2:  // zoom drive
            if (c.size() == 2 && needPower()) {
                // The digits run the other way from the pan/tilt drive: here '2' is positive and
                // '1' negative.
                s.zoomDirection = c[1] == 0x32 ? 1 : c[1] == 0x31 ? -1 : 0;
                reply(Ack());
            }
            return;
        case 0x57:  // home
            if (needPower()) {
                s.pan = 0x8000;
                s.tilt = 0x8000;
                reply(Ack());
                if (noticeOn_) reply(Notice({}), kNoticeDelayMs);
            }
            return;
        case 0x90:  // control begin / end
        case 0xB4:
            // 0xB4 has three forms: '1' with one more byte is acknowledged without storing
            // anything, '0' reads the zoom position and '3' reads the zoom limit.
            if (c[0] == 0x90 || (c.size() == 3 && c[1] == 0x31)) {
                reply(Ack());  // also the zoom setting
                return;
            }
            if (c.size() == 2 && c[1] == 0x30) {
                // Limits the stored value as well, so neither this reply nor later state exceeds
                // the model's range.
                s.zoom = std::min<int>(s.zoom, zoomMax_);
                reply(Data(Hex(static_cast<unsigned>(s.zoom), 4)));
                return;
            }
            if (c.size() == 2 && c[1] == 0x33) {
                reply(Data(Hex(zoomMax_, 4)));
                return;
            }
            break;
        case 0x94:  // notices
            // Any parameter other than a single '1' turns the notices off.
            noticeOn_ = c.size() == 2 && c[1] == 0x31;
            reply(Ack());
            return;
        case 0xA5:  // brightness
            if (c.size() == 2 && c[1] == 0x32) {
                reply(Ack());
                return;
            }
            if (c.size() == 2 && c[1] == 0x3C) {
                reply(Data(Hex(static_cast<unsigned>(s.brightness), 2)));
                return;
            }
            if (c.size() == 4 && c[1] == 0x3B && ParseHex(c, 2, 2, &v)) {
                s.brightness = static_cast<int>(v);
                reply(Ack());
                return;
            }
            break;
        case 0x87:  // model
            // The substitute text names a model outside the three registered here, so it is wrong
            // for each of them.
            if (fault() == Fault::kWrongModel) {
                const std::string other = "VC-C3 V1.0";
                reply(Data(Bytes(other.begin(), other.end())));
            } else {
                reply(Data(Bytes(modelText_.begin(), modelText_.end())));
            }
            return;
        case 0x86:  // status: bit 0x20 of the low byte when switched off
            // Answered even when the power is off, which is how the other side can learn of it:
            // "020" when off, "000" when on.
            reply(Data(Hex(s.power ? 0x000 : 0x020, 3)));
            return;
        case 0x59:  // speed limits
            if (c.size() == 2) {
                static const int kLimits[] = {kPanSpeedMin, kPanSpeedMax, kTiltSpeedMin, kTiltSpeedMax};
                // Unsigned subtraction turns characters below '0' into huge values, so the single
                // test k < 4 rejects both sides. '1' selects the pan maximum, 800, sent as "320".
                unsigned k = c[1] - 0x30u;
                if (k < 4) {
                    reply(Data(Hex(static_cast<unsigned>(kLimits[k]), 3)));
                    return;
                }
            }
            break;
        case 0x50:  // pan speed
        case 0x51:  // tilt speed
            if (c.size() == 4 && ParseHex(c, 1, 3, &v)) {
                (c[0] == 0x50 ? s.panSpeed : s.tiltSpeed) = static_cast<int>(v);
                reply(Ack());
                return;
            }
            break;
        case 0xB3:  // zoom position
            if (c.size() == 5 && ParseHex(c, 1, 4, &v) && needPower()) {
                // A request beyond the range goes to the limit: 0xFFFF on a VC-C4 stores 2142, and
                // the notice reports that stored value.
                s.zoom = static_cast<int>(std::min<unsigned>(v, zoomMax_));
                reply(Ack());
                if (noticeOn_) reply(Notice(Hex(static_cast<unsigned>(s.zoom), 4)), kNoticeDelayMs);
            }
            return;
        case 0x63:  // pan/tilt position
            reply(Data(Cat(Hex(static_cast<unsigned>(s.pan), 4), Hex(static_cast<unsigned>(s.tilt), 4))));
            return;
        case 0x62:  // pan/tilt move
            // Both numbers are parsed before either is stored, so a bad tilt leaves the pan where
            // it was. Nine bytes are the command and two groups of four digits.
            if (c.size() == 9 && ParseHex(c, 1, 4, &v) && ParseHex(c, 5, 4, &w) && needPower()) {
                s.pan = static_cast<int>(v);
                s.tilt = static_cast<int>(w);
                reply(Ack());
                if (noticeOn_) reply(Notice(Cat(Hex(v, 4), Hex(w, 4))), kNoticeDelayMs);
            }
            return;
        default:
            break;
    }
    reply(Frame(0xFE, "31"));  // unknown request
}

}  // namespace camsim
