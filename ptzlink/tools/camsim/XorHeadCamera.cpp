#include "ptzlink/tools/camsim/XorHeadCamera.h"

#include <algorithm>

#include "ptzlink/tools/camsim/Catalog.h"

namespace camsim {
namespace {

uint8_t Xor5(const uint8_t* b) {
    return static_cast<uint8_t>(b[0] ^ b[1] ^ b[2] ^ b[3] ^ b[4]);
}

Bytes HeadFrame(uint8_t command, uint16_t value, uint8_t address) {
    Bytes f{address, 0x00, command, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8), 0};
    f[5] = Xor5(f.data());
    return f;
}

std::unique_ptr<SimulatedCamera> Make(const std::string& model) {
    return std::make_unique<XorHeadCamera>(model);
}

const bool kRegistered = RegisterModels({{"xor-head", 4, "six-byte XOR-checksum pan/tilt/zoom head"}}, &Make);

}  // namespace

bool DecodeXorRequest(const uint8_t* frame, size_t length, uint8_t* command, uint16_t* value,
                      uint8_t address) {
    if (frame == nullptr || length != 6 || frame[0] != address || frame[1] != 0x00) return false;
    if (Xor5(frame) != frame[5]) return false;
    *command = frame[2];
    *value = static_cast<uint16_t>(frame[3] | (frame[4] << 8));
    return true;
}

XorHeadCamera::XorHeadCamera(const std::string& model) : SimulatedCamera(model) {
    (void)kRegistered;
    CameraState s;
    s.pan = 0x4000;
    s.tilt = 0x2000;
    s.zoom = 0x0100;
    SetState(s);
}

void XorHeadCamera::SetUnanswered(const std::set<uint8_t>& commands) {
    auto lock = Lock();
    unanswered_ = commands;
}

bool XorHeadCamera::FrameComplete(const Bytes& pending) const {
    // The head hunts for a frame: six bytes for its address with a good checksum end one, and the
    // bytes before them are noise. Noise is handed on (and dropped) as soon as no frame can have
    // begun in it, so that it never piles up in front of a request.
    uint8_t command = 0;
    uint16_t value = 0;
    const size_t n = pending.size();
    const auto own = static_cast<uint8_t>(address());
    if (n >= 6 && DecodeXorRequest(pending.data() + n - 6, 6, &command, &value, own)) return true;
    const size_t tail = std::min<size_t>(n, 5);
    return std::find(pending.end() - static_cast<long>(tail), pending.end(), own) == pending.end();
}

Bytes XorHeadCamera::Noise(size_t length) const {
    Bytes out;
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(0x30 + i * 5));
    if (length >= 6) out[5] = static_cast<uint8_t>(Xor5(out.data()) ^ 0x5A);  // a checksum that never fits
    return out;
}

void XorHeadCamera::Answer(const Bytes& frame, std::vector<Reply>* replies) {
    uint8_t command = 0;
    uint16_t value = 0;
    const auto own = static_cast<uint8_t>(address());
    if (frame.size() < 6 || !DecodeXorRequest(frame.data() + frame.size() - 6, 6, &command, &value, own))
        return;
    CameraState& s = state();
    const auto data1 = static_cast<uint8_t>(value & 0xFF);
    switch (command) {
        case 0x18:  // drive: 0 right, 1 left, 2 up, 3 down
            if (data1 <= 1) {
                s.panDirection = data1 == 0 ? 1 : -1;
                s.panSpeed = kDriveSpeed;
            } else if (data1 <= 3) {
                s.tiltDirection = data1 == 2 ? 1 : -1;
                s.tiltSpeed = kDriveSpeed;
            }
            break;
        case 0x13:  // pan stop
            s.panDirection = 0;
            break;
        case 0x14:  // tilt stop
            s.tiltDirection = 0;
            break;
        case 0x24:  // zoom: 0 out, 1 in, 4 stop
            s.zoomDirection = data1 == 1 ? 1 : data1 == 0 ? -1 : 0;
            break;
        case 0x06:
            value = static_cast<uint16_t>(s.zoom);
            break;
        case 0x09:
            value = static_cast<uint16_t>(s.pan);
            break;
        case 0x0A:
            value = static_cast<uint16_t>(s.tilt);
            break;
        case 0x07:
            s.pan = value;
            s.panDirection = 0;
            break;
        case 0x08:
            s.tilt = value;
            s.tiltDirection = 0;
            break;
        case 0x05:
            s.zoom = value;
            s.zoomDirection = 0;
            break;
        default:
            return;  // unknown commands stay unanswered
    }
    if (unanswered_.count(command) != 0) return;
    replies->push_back({HeadFrame(command, value, own), 0});
}

}  // namespace camsim
