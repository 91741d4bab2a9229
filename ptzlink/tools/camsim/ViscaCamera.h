// ViscaCamera: a simulated VISCA camera at address 1, identified by its vendor and model codes.
// It answers commands with acknowledge and completion (90 41 FF 90 51 FF), a command it cannot
// carry out (the camera is off) with 90 61 41 FF, inquiries with 90 50 ... FF, and the
// broadcasts IF_Clear and AddressSet.
//
// Thread-safety: as SimulatedCamera.
#pragma once

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace camsim {

class ViscaCamera : public SimulatedCamera {
  public:
    // model: "visca-VVVV-MMMM" with the vendor and model codes in hexadecimal.
    explicit ViscaCamera(const std::string& model);
    ~ViscaCamera() override { Stop(); }

    uint16_t Vendor() const { return vendor_; }
    uint16_t ModelCode() const { return modelCode_; }

    // Last exposure-compensation switch and the last AE mode byte sent.
    bool ExpCompOn();

  protected:
    bool FrameComplete(const Bytes& pending) const override;
    void Answer(const Bytes& frame, std::vector<Reply>* replies) override;
    Bytes Noise(size_t length) const override;
    // Answers a frame as the camera of address 1 would.
    void AnswerAsAddressOne(const Bytes& f, std::vector<Reply>* replies);

  private:
    uint16_t vendor_ = 0;
    uint16_t modelCode_ = 0;
    bool swappedPan_ = false;
    bool expCompOn_ = false;
};

}  // namespace camsim
