/*
 * Keeps one process-wide list of models with their factories, filled by RegisterModels and
 * searched by name in MakeCamera.
 */
#include "ptzlink/tools/camsim/Catalog.h"

namespace camsim {
namespace {

struct Entry {
    ModelInfo info;
    CameraFactory factory;
};

// Built on first use, so registrations from other files' static initialisers find it ready in
// whatever order they run.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool RegisterModels(const std::vector<ModelInfo>& models, CameraFactory factory) {
    for (const auto& m : models) Entries().push_back({m, factory});
    return true;
}

std::unique_ptr<SimulatedCamera> MakeCamera(const std::string& model) {
    // If a name is registered twice, the earlier entry wins.
    for (const auto& e : Entries())
        if (e.info.name == model) return e.factory(model);
    return nullptr;
}

std::vector<ModelInfo> Models() {
    std::vector<ModelInfo> out;
    for (const auto& e : Entries()) out.push_back(e.info);
    return out;
}

}  // namespace camsim
