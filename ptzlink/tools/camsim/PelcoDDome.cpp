/*
 * Acts on seven-byte Pelco-D frames for a camera that queues no replies. The base class gathers
 * bytes until FrameComplete accepts them, then hands them to Answer, which checks them with
 * DecodePelcoD and either works the preset table or sets the directions and speeds that
 * AdvanceMotion later turns into movement. Answer runs with the camera's lock held, so the public
 * queries take the same lock.
 */
#include "ptzlink/tools/camsim/PelcoDDome.h"

#include "ptzlink/tools/camsim/Catalog.h"

namespace camsim {
namespace {

std::unique_ptr<SimulatedCamera> Make(const std::string& model) {
    return std::make_unique<PelcoDDome>(model);
}

const bool kRegistered = RegisterModels({{"pelco-d", 10, "Pelco-D dome, address 1 (never answers)"}}, &Make);

}  // namespace

bool DecodePelcoD(const uint8_t* frame, size_t length, PelcoDCommand* command) {
    if (frame == nullptr || length != 7 || frame[0] != 0xFF) return false;
    unsigned sum = 0;
    for (size_t i = 1; i <= 5; ++i) sum += frame[i];
    // The sync byte stays out of the sum: in FF 01 00 02 20 00 23 the bytes 01 to 00 add up to
    // 0x23, so the frame passes.
    if ((sum & 0xFF) != frame[6]) return false;
    *command = {frame[1], frame[2], frame[3], frame[4], frame[5]};
    return true;
}

PelcoDDome::PelcoDDome(const std::string& model) : SimulatedCamera(model) {
    (void)kRegistered;
    CameraState s;
    s.pan = 0x8000;
    s.tilt = 0x4000;
    s.iris = 0x80;
    SetState(s);
}

std::map<int, PelcoDDome::Preset> PelcoDDome::Presets() {
    auto lock = Lock();
    return presets_;
}

int PelcoDDome::RejectedFrames() {
    auto lock = Lock();
    return rejected_;
}

// Run appends a byte before each call, so front() has something to read.
bool PelcoDDome::FrameComplete(const Bytes& pending) const {
    // A byte other than the sync byte cannot start a frame: hand it on alone to be dropped.
    return pending.size() >= 7 || pending.front() != 0xFF;
}

Bytes PelcoDDome::Noise(size_t length) const {
    return Bytes(length, 0x00);
}

void PelcoDDome::Answer(const Bytes& frame, std::vector<Reply>*) {
    PelcoDCommand c;
    if (!DecodePelcoD(frame.data(), frame.size(), &c) || c.address != address()) {
        ++rejected_;
        return;
    }
    CameraState& s = state();
    if (c.command2 & 0x01) {  // extended command: presets
        if (c.command2 == 0x03) {
            // The base class advances the motion before Answer, so a moving camera stores where it
            // is now.
            presets_[c.data2] = {s.pan, s.tilt, s.zoom};
        } else if (c.command2 == 0x05) {
            presets_.erase(c.data2);
        } else if (c.command2 == 0x07) {
            auto it = presets_.find(c.data2);
            if (it != presets_.end()) {
                s.pan = it->second.pan;
                s.tilt = it->second.tilt;
                s.zoom = it->second.zoom;
                s.panDirection = s.tiltDirection = s.zoomDirection = 0;
            }
        }
        return;
    }
    // Each frame replaces the whole movement: command2 0x0A pans right and tilts up, and 0 stops
    // all three axes.
    s.panDirection = (c.command2 & 0x02) ? 1 : (c.command2 & 0x04) ? -1 : 0;
    s.tiltDirection = (c.command2 & 0x08) ? 1 : (c.command2 & 0x10) ? -1 : 0;
    s.panSpeed = c.data1;
    s.tiltSpeed = c.data2;
    s.zoomDirection = (c.command2 & 0x20) ? 1 : (c.command2 & 0x40) ? -1 : 0;
    if (c.command1 & 0x02) s.iris += 1;
    if (c.command1 & 0x04) s.iris -= 1;
}

}  // namespace camsim
