#include "ptzlink/platform/BackendCaptureDevices.h"

#include <utility>

namespace ptz {

BackendCaptureDevices::BackendCaptureDevices(std::function<CaptureBackendList()> source)
    : source_(std::move(source)) {}

BackendCaptureDevices::BackendCaptureDevices(CaptureBackendList devices)
    : source_([devices = std::move(devices)] { return devices; }) {}

bool BackendCaptureDevices::Enumerate() {
    MutexLock lock(mutex_);
    CaptureBackendList found = source_ ? source_() : CaptureBackendList{};
    entries_.clear();
    if (found.empty()) return false;
    for (auto& device : found) {
        if (static_cast<int>(entries_.size()) == kMaxCaptureDevices) break;
        entries_.push_back(device && !device->FriendlyName().empty() ? device : nullptr);
    }
    return true;
}

int BackendCaptureDevices::Count() {
    MutexLock lock(mutex_);
    return static_cast<int>(entries_.size());
}

bool BackendCaptureDevices::IsListed(int index) {
    MutexLock lock(mutex_);
    return index >= 0 && index < static_cast<int>(entries_.size()) && entries_[index] != nullptr;
}

int BackendCaptureDevices::Find(const std::string& displayName) {
    MutexLock lock(mutex_);
    if (displayName.empty()) return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] && entries_[i]->DisplayName() == displayName) return static_cast<int>(i);
    return -1;
}

void BackendCaptureDevices::Select(int index) {
    MutexLock lock(mutex_);
    std::shared_ptr<CaptureDeviceBackend> device;
    if (index >= 0 && index < static_cast<int>(entries_.size())) device = entries_[index];
    if (device && selected_ && device->DisplayName() == selected_->DisplayName()) return;
    selected_ = device;
    hasFilter_ = device && device->OpenFilter();
}

int BackendCaptureDevices::Selected() {
    MutexLock lock(mutex_);
    if (!selected_) return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] && entries_[i]->DisplayName() == selected_->DisplayName()) return static_cast<int>(i);
    return -1;
}

std::string BackendCaptureDevices::SelectedIdentity() {
    MutexLock lock(mutex_);
    return selected_ ? selected_->Identity() : std::string();
}

int BackendCaptureDevices::FindIdentity(const std::string& identity) {
    MutexLock lock(mutex_);
    if (identity.empty()) return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] && entries_[i]->Identity() == identity) return static_cast<int>(i);
    return -1;
}

bool BackendCaptureDevices::ReleaseSelectedIfGone() {
    MutexLock lock(mutex_);
    if (!selected_) return false;
    // The same device under the same name: still the one whose filter was built. Under another
    // name it has been unplugged and plugged in again, and the old filter leads nowhere.
    const std::string name = selected_->DisplayName();
    const std::string identity = selected_->Identity();
    for (const auto& device : source_ ? source_() : CaptureBackendList{})
        if (device && device->DisplayName() == name && device->Identity() == identity) return false;
    selected_.reset();
    hasFilter_ = false;
    return true;
}

// Takes no lock itself: the callers already hold mutex_, which is not recursive.
int BackendCaptureDevices::Check() {
    if (!selected_ || !hasFilter_) return kPropertyNoFilter;
    if (!selected_->HasPropertyInterface()) return kPropertyNoInterface;
    return kPropertyOk;
}

int BackendCaptureDevices::GetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t* value) {
    MutexLock lock(mutex_);
    if (int r = Check(); r != kPropertyOk) return r;
    return selected_->Get(set, id, value) ? kPropertyOk : kPropertyFailed;
}

int BackendCaptureDevices::SetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t value) {
    MutexLock lock(mutex_);
    if (int r = Check(); r != kPropertyOk) return r;
    return selected_->Set(set, id, value) ? kPropertyOk : kPropertyFailed;
}

}  // namespace ptz
