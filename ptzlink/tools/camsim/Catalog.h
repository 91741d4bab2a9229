// The catalogue of simulated camera models. Each protocol's file registers its models at start
// (one registration per protocol), so a new protocol is one new file pair.
//
// Thread-safety: registration happens during static initialisation; lookups are read-only
// afterwards and may run on any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace camsim {

struct ModelInfo {
    std::string name;         // "vc-c4", "visca-0001-0402", ...
    int typeCode;             // the configuration type code of its driver
    std::string description;  // one line for the command's help
};

using CameraFactory = std::unique_ptr<SimulatedCamera> (*)(const std::string& model);

// Adds a protocol's models. Returns true so that it can initialise a static.
bool RegisterModels(const std::vector<ModelInfo>& models, CameraFactory factory);

// A new, not yet started camera of the named model, or null for an unknown name.
std::unique_ptr<SimulatedCamera> MakeCamera(const std::string& model);

// Every registered model, in registration order.
std::vector<ModelInfo> Models();

}  // namespace camsim
