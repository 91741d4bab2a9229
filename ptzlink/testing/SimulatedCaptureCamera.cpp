/*
 * Keeps a camera's properties in values_, a map keyed by a small set number and the property id.
 * The constructor fills it for the chosen family, and a property exists exactly when its key is
 * there. Get and Set look the key up, let failing_ veto the call and append the outcome to calls_.
 * Value, SetValue and FailProperty work on the same maps without leaving a record, so a test can
 * prepare or inspect state unnoticed.
 */
#include "ptzlink/testing/SimulatedCaptureCamera.h"

namespace ptz {
namespace {

// Small numbers for the sets the camera knows; anything else is unknown (0).
constexpr std::uint32_t kSetA = 1;
constexpr std::uint32_t kSetB = 2;
constexpr std::uint32_t kProcAmp = 3;

}  // namespace

// identity_ falls back on the member displayName_, because the parameter has been moved from by
// then. This relies on displayName_ being declared before identity_ in the class.
SimulatedCaptureCamera::SimulatedCaptureCamera(std::string displayName, std::string friendlyName, int family,
                                               std::string identity)
    : displayName_(std::move(displayName)),
      friendlyName_(std::move(friendlyName)),
      identity_(identity.empty() ? displayName_ : std::move(identity)),
      family_(family) {
    // Stored for every family, so a camera that answers neither set still has this one property.
    values_[KeyOf(kVideoProcAmpSet, kVideoProcAmpBrightness)] = 50;
    if (family_ == kFamilySetA) {
        const CapturePropertySet& a = kCameraPropertySetA;
        values_[{kSetA, a.identification}] = kCaptureIdentA;
        values_[{kSetA, a.secondValue}] = 1;
        values_[{kSetA, a.status}] = 1;
        values_[{kSetA, a.trace}] = 0;
        values_[{kSetA, a.pan}] = kSetAHome;
        values_[{kSetA, a.tilt}] = kSetAHome;
        values_[{kSetA, a.zoom}] = 0;
        values_[{kSetA, a.home}] = 0;
    } else if (family_ == kFamilySetB) {
        const CapturePropertySet& b = kCameraPropertySetB;
        values_[{kSetB, b.identification}] = kCaptureIdentB;
        values_[{kSetB, b.secondValue}] = 1;
        values_[{kSetB, b.status}] = 1;
        values_[{kSetB, b.trace}] = 0;
        values_[{kSetB, b.pan}] = 0;
        values_[{kSetB, b.tilt}] = 0;
        values_[{kSetB, b.zoom}] = 0;
    }
}

// All unknown sets share the number 0, so the same id in two of them is one key: after SetValue
// for id 5 of one unknown set, Get finds id 5 of the other too.
SimulatedCaptureCamera::Key SimulatedCaptureCamera::KeyOf(const PropertySetId& set, std::uint32_t id) {
    if (set == kCameraPropertySetA.id) return {kSetA, id};
    if (set == kCameraPropertySetB.id) return {kSetB, id};
    if (set == kVideoProcAmpSet) return {kProcAmp, id};
    return {0, id};
}

std::string SimulatedCaptureCamera::FriendlyName() {
    return friendlyName_;
}
std::string SimulatedCaptureCamera::DisplayName() {
    return displayName_;
}
std::string SimulatedCaptureCamera::Identity() {
    return identity_;
}

// Get and Set do not consult this switch, so a caller that ignores a false here is still answered.
bool SimulatedCaptureCamera::OpenFilter() {
    std::lock_guard<std::mutex> lock(mutex_);
    return filterAvailable_;
}

bool SimulatedCaptureCamera::HasPropertyInterface() {
    std::lock_guard<std::mutex> lock(mutex_);
    return propertyInterface_;
}

bool SimulatedCaptureCamera::Get(const PropertySetId& set, std::uint32_t id, std::int32_t* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    Key key = KeyOf(set, id);
    auto it = values_.find(key);
    // The lookup comes first, so asking for an unknown property adds no entry to failing_. On
    // failure *value stays untouched and the record shows 0.
    bool ok = it != values_.end() && !failing_[key];
    if (ok) *value = it->second;
    calls_.push_back({false, set, id, ok ? it->second : 0, ok});
    return ok;
}

bool SimulatedCaptureCamera::Set(const PropertySetId& set, std::uint32_t id, std::int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    Key key = KeyOf(set, id);
    bool ok = values_.count(key) != 0 && !failing_[key];
    // Recorded before the early return, so a refused write also appears, with the value that was
    // tried. It changes neither values_ nor the sums.
    calls_.push_back({true, set, id, value, ok});
    if (!ok) return false;
    values_[key] = value;
    if (key.first == kSetB && id == kCameraPropertySetB.home && value == kSetBHome) {
        relativePan_ = 0;
        relativeTilt_ = 0;
    } else if (key.first == kSetB && id == kCameraPropertySetB.pan) {
        // values_ keeps just the last step while this sums them: steps of 3 and then -1 leave -1
        // stored and add 2 here.
        relativePan_ += value;
    } else if (key.first == kSetB && id == kCameraPropertySetB.tilt) {
        relativeTilt_ += value;
    }
    return true;
}

std::int32_t SimulatedCaptureCamera::Value(const PropertySetId& set, std::uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(KeyOf(set, id));
    return it == values_.end() ? 0 : it->second;
}

// Creates the property when it is missing, after which Get and Set accept it. The relative sums do
// not follow.
void SimulatedCaptureCamera::SetValue(const PropertySetId& set, std::uint32_t id, std::int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[KeyOf(set, id)] = value;
}

// The stored value survives, so reads return it again once the failure is lifted.
void SimulatedCaptureCamera::FailProperty(const PropertySetId& set, std::uint32_t id, bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_[KeyOf(set, id)] = fail;
}

void SimulatedCaptureCamera::SetFilterAvailable(bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    filterAvailable_ = available;
}

void SimulatedCaptureCamera::SetPropertyInterface(bool present) {
    std::lock_guard<std::mutex> lock(mutex_);
    propertyInterface_ = present;
}

int SimulatedCaptureCamera::RelativePan() {
    std::lock_guard<std::mutex> lock(mutex_);
    return relativePan_;
}

int SimulatedCaptureCamera::RelativeTilt() {
    std::lock_guard<std::mutex> lock(mutex_);
    return relativeTilt_;
}

// Returns a copy made under the lock, so calls from other threads cannot change the list while the
// caller walks it.
std::vector<SimulatedCaptureCamera::Call> SimulatedCaptureCamera::Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void SimulatedCaptureCamera::ClearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

}  // namespace ptz
