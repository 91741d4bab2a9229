// PelcoDDome: a simulated Pelco-D dome at address 1. It decodes every seven-byte frame, drops
// those with a wrong checksum or another address, moves, zooms and opens the iris as told, and
// stores and recalls presets. Pelco-D is one-way: the dome never answers.
//
// Thread-safety: as SimulatedCamera.
#pragma once

#include <cstdint>
#include <map>

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace camsim {

// One decoded Pelco-D frame.
struct PelcoDCommand {
    uint8_t address = 0;
    uint8_t command1 = 0;
    uint8_t command2 = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

// True when frame is seven bytes beginning with 0xFF whose last byte is the sum of bytes 1-5
// modulo 256; then *command holds its fields.
bool DecodePelcoD(const uint8_t* frame, size_t length, PelcoDCommand* command);

class PelcoDDome : public SimulatedCamera {
  public:
    explicit PelcoDDome(const std::string& model);

    struct Preset {
        int pan = 0, tilt = 0, zoom = 0;
    };
    // The stored presets by number.
    std::map<int, Preset> Presets();
    // Frames dropped for a wrong checksum, length or address.
    int RejectedFrames();

  protected:
    bool FrameComplete(const Bytes& pending) const override;
    void Answer(const Bytes& frame, std::vector<Reply>* replies) override;
    Bytes Noise(size_t length) const override;

  private:
    std::map<int, Preset> presets_;
    int rejected_ = 0;
};

}  // namespace camsim
