// BackendCaptureDevices: a CaptureDevices list built from device backends, one object per
// device that names itself and answers property calls. The POSIX platform fills it with the
// system's video devices; tests and tools fill it with simulated capture cameras.
// Thread-safety: every member may be called from any thread; calls are serialised by one lock,
// and a backend's calls are made with that lock held.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/CaptureDevices.h"

namespace ptz {

class CaptureDeviceBackend {
  public:
    virtual ~CaptureDeviceBackend() = default;
    // The name shown to users; empty when the device has none (its list entry stays empty).
    virtual std::string FriendlyName() = 0;
    // The name that identifies the device in the configuration; unique among the devices.
    virtual std::string DisplayName() = 0;
    // What tells the device from every other and stays when it is plugged in again, even where its
    // display name does not; by default the display name.
    virtual std::string Identity() { return DisplayName(); }
    // Prepares the device's filter; false when it cannot be built.
    virtual bool OpenFilter() { return true; }
    // False when the filter offers no property calls at all.
    virtual bool HasPropertyInterface() { return true; }
    // One property call; false when the device refuses it.
    virtual bool Get(const PropertySetId& set, std::uint32_t id, std::int32_t* value) = 0;
    virtual bool Set(const PropertySetId& set, std::uint32_t id, std::int32_t value) = 0;
};

using CaptureBackendList = std::vector<std::shared_ptr<CaptureDeviceBackend>>;

class BackendCaptureDevices final : public CaptureDevices {
  public:
    // `source` is asked for the devices at every Enumerate.
    explicit BackendCaptureDevices(std::function<CaptureBackendList()> source);
    // A fixed set of devices.
    explicit BackendCaptureDevices(CaptureBackendList devices);

    bool Enumerate() override;
    int Count() override;
    bool IsListed(int index) override;
    int Find(const std::string& displayName) override;
    void Select(int index) override;
    int Selected() override;
    std::string SelectedIdentity() override;
    int FindIdentity(const std::string& identity) override;
    bool ReleaseSelectedIfGone() override;
    int GetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t* value) override;
    int SetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t value) override;

  private:
    // Whether property calls can reach the selected device: kPropertyOk or why not.
    int Check() PTZ_REQUIRES(mutex_);

    Mutex mutex_;
    // Set at construction and only read after; the backends it returns are called under mutex_.
    const std::function<CaptureBackendList()> source_;
    CaptureBackendList entries_ PTZ_GUARDED_BY(mutex_);  // null where the device has no friendly name
    std::shared_ptr<CaptureDeviceBackend> selected_ PTZ_GUARDED_BY(mutex_);
    bool hasFilter_ PTZ_GUARDED_BY(mutex_) = false;
};

}  // namespace ptz
