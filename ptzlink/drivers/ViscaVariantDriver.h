// ViscaVariantDriver: drives the VISCA camera of vendor 0x0005, model 0x0501. It keeps the
// ViscaDriver command layer and replaces the opening (no frame before the worker, AddressSet in
// the start-up, Open returns only when the start-up has ended) and the commands it carries out:
// speed moves, step moves and zoom steps are accepted and never carried out.
//
// The variant has no model class of its own; the shared commands follow model class 2: the
// power inquiry's answer is checked, the pan direction bytes are the standard ones, home is the
// home command, a position move has no zoom waits and switching on has no follow-up.
//
// Thread-safety: as ViscaDriver.
#pragma once

#include "ptzlink/drivers/ViscaDriver.h"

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
    void Execute(const DriverMailbox& mailbox) override;
    int BehaviourClass() override { return 2; }
};

}  // namespace ptz
