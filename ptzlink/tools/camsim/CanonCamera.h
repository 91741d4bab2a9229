// CanonCamera: a simulated Canon VC-C4, VC-C50i or VC-C50iR. Requests are FF 30 30 00 ... EF;
// answers are the 6-byte acknowledgement, data replies with upper-case hexadecimal digits from
// offset 5, and completion notices after power, home, pan/tilt and zoom moves.
//
// Thread-safety: as SimulatedCamera.
#pragma once

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace camsim {

class CanonCamera : public SimulatedCamera {
  public:
    // model: "vc-c4", "vc-c50i" or "vc-c50ir".
    explicit CanonCamera(const std::string& model);
    ~CanonCamera() override { Stop(); }

    // The text of the model reply (its first five characters name the model).
    void SetModelText(const std::string& text);

    uint16_t ZoomMax() const { return zoomMax_; }
    static constexpr int kPanSpeedMin = 8, kPanSpeedMax = 800;
    static constexpr int kTiltSpeedMin = 20, kTiltSpeedMax = 620;

  protected:
    bool FrameComplete(const Bytes& pending) const override;
    void Answer(const Bytes& frame, std::vector<Reply>* replies) override;
    Bytes Noise(size_t length) const override;

  private:
    std::string modelText_;
    uint16_t zoomMax_;
    bool noticeOn_ = false;
};

}  // namespace camsim
