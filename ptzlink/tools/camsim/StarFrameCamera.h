// StarFrameCamera: a simulated camera of the asterisk-framed ASCII protocol. Every eleven-byte
// frame that starts with "*2B" and carries a good checksum is carried out and answered with the
// same frame; other frames are not answered.
//
// Thread-safety: as SimulatedCamera.
#pragma once

#include <cstdint>

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace camsim {

// True when frame is eleven bytes beginning with "*2B" whose bytes 9 and 10 are the high and
// low nibble of the sum of bytes 0-8.
bool DecodeStarFrame(const uint8_t* frame, size_t length);

class StarFrameCamera : public SimulatedCamera {
  public:
    explicit StarFrameCamera(const std::string& model);

    // How many times the extra camera function (the frame with function 'A') was asked for.
    int FunctionCount();

    static constexpr int kDriveSpeed = 20;

  protected:
    bool FrameComplete(const Bytes& pending) const override;
    void Answer(const Bytes& frame, std::vector<Reply>* replies) override;
    Bytes Noise(size_t length) const override;

  private:
    int functionCount_ = 0;
};

}  // namespace camsim
