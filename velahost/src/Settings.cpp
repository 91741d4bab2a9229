// Application settings records of models.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Host.h"
#include "velahost/XenSettings.h"

namespace velahost {
namespace {

// Reads and writes the appSettings map of one model, keyed by handler id and record id. The model
// owns this object through its settings member, so the raw pointer back to it needs no clean-up.
class ModelSettings : public ApplicationSettings {
  public:
    explicit ModelSettings(Model* m) : model_(m) {}
    StatusInt SaveSetting(uint32_t handlerId, uint32_t id, const void* data, uint32_t size) override {
        // Null data is accepted with size 0 and stores an empty record. Otherwise the bytes are
        // copied, replacing an earlier record under the same key.
        if (size && !data) return XEN_ERROR;
        const auto* p = static_cast<const uint8_t*>(data);
        model_->appSettings[{handlerId, id}] = std::vector<uint8_t>(p, p + size);
        return XEN_SUCCESS;
    }
    StatusInt DeleteSetting(uint32_t handlerId, uint32_t id) override {
        return model_->appSettings.erase({handlerId, id}) ? XEN_SUCCESS : XEN_ERROR;
    }
    ModelRefP GetModelRef() const override { return ToRef(model_); }
    Model* model_;
};

class OrbSettings : public IOrbSettings {
  public:
    ApplicationSettings* GetModelApplicationSettings(ModelRefP model) override {
        if (!model) return nullptr;
        Model* m = FromRef(model);
        // Created on the first request and then reused, so repeated calls for a model return the
        // same pointer.
        if (!m->settings) m->settings = std::make_unique<ModelSettings>(m);
        return m->settings.get();
    }
};

}  // namespace
}  // namespace velahost

IOrbSettings& IOrbSettings::GetCurrentSettings() {
    static velahost::OrbSettings settings;
    return settings;
}

struct XAttributeHandle::Data {
    std::vector<uint8_t> bytes;
};

XAttributeHandle::XAttributeHandle() : data_(new Data), valid_(false) {}
XAttributeHandle::~XAttributeHandle() {
    delete data_;
}

// Copies the record, so a later save or delete does not change what this handle shows. A failed
// Init also drops what the handle held before.
bool XAttributeHandle::Init(const ApplicationSettings* settings, uint32_t handlerId, uint32_t id) {
    valid_ = false;
    data_->bytes.clear();
    if (!settings) return false;
    velahost::Model* m = velahost::FromRef(settings->GetModelRef());
    if (!m) return false;
    auto it = m->appSettings.find({handlerId, id});
    if (it == m->appSettings.end()) return false;
    data_->bytes = it->second;
    valid_ = true;
    return true;
}

// The pointer is good until the next Init or the handle's destruction. For an empty record it may
// be null although Init succeeded, so test the result of Init.
const void* XAttributeHandle::PeekData() const {
    return valid_ ? data_->bytes.data() : nullptr;
}
uint32_t XAttributeHandle::GetSize() const {
    return valid_ ? uint32_t(data_->bytes.size()) : 0;
}
