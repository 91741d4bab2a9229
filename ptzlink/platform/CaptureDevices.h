// CaptureDevices: the video capture devices of the system as the capture camera driver sees them.
// A list of up to kMaxCaptureDevices devices of the video input category, one selected device and
// kernel-streaming property calls on the selected device's capture filter. On Windows this is
// DirectShow (system device enumerator, monikers, capture graph builder, IKsPropertySet); on POSIX
// the devices come from a device backend list (see BackendCaptureDevices.h).
// The process has one current instance: the platform's, unless a test or tool installs its own.
// Thread-safety: an implementation serialises its own calls; the capture driver calls it under
// its own lock.
#pragma once

#include <cstdint>
#include <string>

namespace ptz {

// A property set identifier with the layout of a GUID.
struct PropertySetId {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];

    friend bool operator==(const PropertySetId& a, const PropertySetId& b) {
        if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.data4[i] != b.data4[i]) return false;
        return true;
    }
};

// The standard video processing amplifier property set; property 0 is brightness.
inline constexpr PropertySetId kVideoProcAmpSet = {
    0xC6E13360, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
inline constexpr std::uint32_t kVideoProcAmpBrightness = 0;

inline constexpr int kMaxCaptureDevices = 10;

// Results of a property call.
enum PropertyResult : int {
    kPropertyOk = 0,
    kPropertyFailed = 1,        // the device refused or does not know the property
    kPropertyNoFilter = -1,     // no device is selected, or its filter could not be built
    kPropertyNoInterface = -2,  // the filter offers no property interface
};

class CaptureDevices {
  public:
    virtual ~CaptureDevices() = default;

    // Prepares the calling thread (COM on Windows) and enumerates the video input devices again,
    // replacing the previous list; the selected device and its filter stay. False when there is no
    // device enumerator or no device.
    virtual bool Enumerate() = 0;
    // Number of entries of the list, at most kMaxCaptureDevices.
    virtual int Count() = 0;
    // True when entry `index` holds a device (its friendly name could be read).
    virtual bool IsListed(int index) = 0;
    // The entry whose device equals the one that `displayName` (ANSI) names, or -1.
    virtual int Find(const std::string& displayName) = 0;
    // Makes entry `index` the selected device. Nothing happens when it is the selected device
    // already; otherwise the previous filter is released and the new one built. An empty or
    // missing entry leaves no filter (property calls then give kPropertyNoFilter).
    virtual void Select(int index) = 0;
    // The entry of the selected device, or -1.
    virtual int Selected() = 0;
    // What tells the selected device from every other, and the same device plugged in again, whatever
    // its place in the list (the display name, unless the system renames a device that comes back).
    // Empty when no device is selected or it cannot be told.
    virtual std::string SelectedIdentity() = 0;
    // The entry whose device has identity `identity`, or -1.
    virtual int FindIdentity(const std::string& identity) = 0;
    // True when a device is selected and the system no longer has it (unplugged, or unplugged and
    // plugged in again under another display name); then the selection and its filter are let go,
    // so that a device that comes back is selected and built anew. Asks the system afresh; the list
    // stays as it is.
    virtual bool ReleaseSelectedIfGone() = 0;

    // Reads property `id` of `set` on the selected filter into *value (pre-loaded with *value).
    virtual int GetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t* value) = 0;
    // Writes `value` to property `id` of `set` on the selected filter.
    virtual int SetProperty(const PropertySetId& set, std::uint32_t id, std::int32_t value) = 0;
};

// The instance the library uses now.
CaptureDevices& GetCaptureDevices();
// The platform's own instance.
CaptureDevices& PlatformCaptureDevices();
// Makes `devices` current (nullptr restores the platform's) and returns the previous one. The
// caller keeps ownership and swaps only while no capture camera is in use.
CaptureDevices* SetCaptureDevices(CaptureDevices* devices);

}  // namespace ptz
