// XorHeadCamera: a simulated pan/tilt/zoom head of the six-byte XOR-checksum protocol. Every
// frame with a good checksum is answered by a six-byte frame: drives, stops and zoom moves are
// echoed, reads answer the position value, sets store it and echo it. Bytes that end no valid
// frame (a bad checksum, another address) are not answered. The garbage fault answers six bytes whose
// checksum is wrong.
//
// Thread-safety: as SimulatedCamera.
#pragma once

#include <cstdint>
#include <set>

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace camsim {

class XorHeadCamera : public SimulatedCamera {
  public:
    explicit XorHeadCamera(const std::string& model);
    ~XorHeadCamera() override { Stop(); }

    // Command bytes that the head leaves unanswered (for a head that answers only some reads).
    void SetUnanswered(const std::set<uint8_t>& commands);

    static constexpr int kDriveSpeed = 50;  // position units per 100 milliseconds

  protected:
    bool FrameComplete(const Bytes& pending) const override;
    void Answer(const Bytes& frame, std::vector<Reply>* replies) override;
    Bytes Noise(size_t length) const override;

  private:
    std::set<uint8_t> unanswered_;
};

// Reads one request of the head: true when frame is six bytes for `address` with a good
// checksum; then *command and *value (data 1 low, data 2 high) are set.
bool DecodeXorRequest(const uint8_t* frame, size_t length, uint8_t* command, uint16_t* value,
                      uint8_t address = 1);

}  // namespace camsim
