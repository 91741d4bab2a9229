// SimulatedCaptureCamera: a capture camera that exists only in memory, for tests, tools and the
// showcase. It answers property set A (absolute pan, tilt and zoom) or set B (relative pan and
// tilt, absolute zoom), or neither, plus the brightness of the video processing amplifier, and
// records every property call. Put it into a BackendCaptureDevices list.
// Thread-safety: every member may be called from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ptzlink/capture/CapturePropertySets.h"
#include "ptzlink/platform/BackendCaptureDevices.h"

namespace ptz {

class SimulatedCaptureCamera final : public CaptureDeviceBackend {
  public:
    // One property call as the camera saw it.
    struct Call {
        bool write = false;
        PropertySetId set{};
        std::uint32_t id = 0;
        std::int32_t value = 0;  // the value written, or the value answered to a read
        bool ok = false;
    };

    // A camera of `family` (kFamilySetA, kFamilySetB, or kFamilyUnknown for one that answers
    // neither set), centred, zoomed out, brightness 50, status 1, trace off. Its identity is
    // `identity`, or its display name when that is empty.
    SimulatedCaptureCamera(std::string displayName, std::string friendlyName, int family,
                           std::string identity = {});

    std::string FriendlyName() override;
    std::string DisplayName() override;
    std::string Identity() override;
    bool OpenFilter() override;
    bool HasPropertyInterface() override;
    bool Get(const PropertySetId& set, std::uint32_t id, std::int32_t* value) override;
    bool Set(const PropertySetId& set, std::uint32_t id, std::int32_t value) override;

    // The stored value of a property (0 when never set).
    std::int32_t Value(const PropertySetId& set, std::uint32_t id);
    // Sets a stored value without recording a call.
    void SetValue(const PropertySetId& set, std::uint32_t id, std::int32_t value);
    // Makes calls of one property fail (or succeed again).
    void FailProperty(const PropertySetId& set, std::uint32_t id, bool fail = true);
    // Makes the filter unavailable, or the property interface missing.
    void SetFilterAvailable(bool available);
    void SetPropertyInterface(bool present);

    // Where a set B camera points, in relative steps summed since home.
    int RelativePan();
    int RelativeTilt();

    std::vector<Call> Calls();
    void ClearCalls();

  private:
    using Key = std::pair<std::uint32_t, std::uint32_t>;  // (which set, property id)
    static Key KeyOf(const PropertySetId& set, std::uint32_t id);

    std::mutex mutex_;  // guards every member below
    const std::string displayName_;
    const std::string friendlyName_;
    const std::string identity_;
    const int family_;
    std::map<Key, std::int32_t> values_;
    std::map<Key, bool> failing_;
    bool filterAvailable_ = true;
    bool propertyInterface_ = true;
    int relativePan_ = 0;
    int relativeTilt_ = 0;
    std::vector<Call> calls_;
};

}  // namespace ptz
