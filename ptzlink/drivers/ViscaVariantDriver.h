// ViscaVariantDriver: drives the VISCA camera of vendor 0x0005, model 0x0501. It keeps the
// ViscaDriver command layer and replaces the opening (no frame before the worker, AddressSet in
// the start-up, Open returns only when the start-up has ended) and the steps that differ: one
// stop and one zoom stop frame, home without the drain, brightness by the iris; speed moves, step
// moves and zoom steps are accepted and never carried out.
//
// The variant has no model class of its own; the shared commands follow model class 2: the
// power inquiry's answer is checked, the pan direction bytes are the standard ones, home is the
// home command, a position move has no zoom waits and switching on has no follow-up.
//
// Thread-safety: as ViscaDriver.
#pragma once

#include "ptzlink/drivers/ViscaDriver.h"
#include "ptzlink/drivers/ViscaProtocol.h"

namespace ptz {

class ViscaVariantDriver final : public ViscaDriver {
  public:
    ViscaVariantDriver() = default;
    ~ViscaVariantDriver() override { StopWorker(); }

  protected:
    int OpenChannel(int cameraNumber) override;
    int FirstExchange() override;
    int Initialise() override;
    bool OpenWaitsForInitialise() override { return true; }
    void RunStop() override { SendStop(); }
    void RunZoomStop() override { SendZoomStop(); }
    void RunHome() override { GoHome(); }
    void RunBrightUp() override { Command(visca::kIrisUp); }
    void RunBrightDown() override { Command(visca::kIrisDown); }
    void RunSpeedUp(int) override {}
    void RunSpeedDown(int) override {}
    void RunSpeedLeft(int) override {}
    void RunSpeedRight(int) override {}
    void RunStepMove(int, int) override {}
    void RunStepZoom(uint16_t) override {}
    int BehaviourClass() override { return 2; }
};

}  // namespace ptz
