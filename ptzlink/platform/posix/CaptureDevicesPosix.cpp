// The POSIX capture devices: the system's V4L2 video devices (/dev/video0 ... in /sys order),
// each answered by a backend that maps the standard camera controls onto the capture camera's
// relative property set: pan and tilt steps (relative controls, or the absolute ones stepped by a
// hundredth of their range), home (the controls' defaults), zoom 0..60 and brightness 0..100
// scaled onto the controls' ranges. A capture module named by PTZLINK_CAPTURE_BACKEND replaces
// them (see CaptureBackendModule.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ptzlink/platform/BackendCaptureDevices.h"
#include "ptzlink/platform/posix/CaptureBackendModule.h"

namespace ptz {
namespace {

// The property ids of the relative set as the driver uses them.
constexpr PropertySetId kRelativeSet = {
    0x1EE30992, 0xFCE1, 0x4296, {0x99, 0x53, 0x5A, 0xA6, 0x81, 0x7E, 0x3A, 0x70}};
constexpr std::uint32_t kIdent = 701, kSecond = 702, kStatus = 706, kTrace = 301;
constexpr std::uint32_t kPan = 322, kTilt = 323, kZoom = 317;
constexpr std::int32_t kIdentValue = 2770;
constexpr std::int32_t kHomeValue = 72797769;

// Repeats a call that a signal interrupted, so a negative result is a real refusal by the driver
// with errno still set.
int Ioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r;
}

class V4l2Device final : public CaptureDeviceBackend {
  public:
    V4l2Device(std::string path, std::string name, std::string identity)
        : path_(std::move(path)), name_(std::move(name)), identity_(std::move(identity)) {}
    ~V4l2Device() override {
        if (fd_ >= 0) ::close(fd_);
    }

    std::string FriendlyName() override { return name_; }
    std::string DisplayName() override { return path_; }
    std::string Identity() override { return identity_; }

    bool OpenFilter() override {
        // A repeated call keeps the descriptor it already has; after a failed open, fd_ stays
        // negative and the next call tries again.
        if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return fd_ >= 0;
    }

    bool Get(const PropertySetId& set, std::uint32_t id, std::int32_t* value) override {
        if (set == kVideoProcAmpSet && id == kVideoProcAmpBrightness)
            return ReadScaled(V4L2_CID_BRIGHTNESS, 100, value);
        // Brightness is answered above this test, so a camera without any pan or tilt control
        // still reports it, while the whole relative set, zoom included, reads as refused.
        if (!(set == kRelativeSet) || !MovesAtAll()) return false;
        switch (id) {
            case kIdent:
                *value = kIdentValue;
                return true;
            case kSecond:
                *value = 1;
                return true;
            case kStatus:
                *value = 1;
                return true;
            case kTrace:
                *value = 0;
                return true;
            case kZoom:
                return ReadScaled(V4L2_CID_ZOOM_ABSOLUTE, 60, value);
            default:
                return false;
        }
    }

    bool Set(const PropertySetId& set, std::uint32_t id, std::int32_t value) override {
        if (set == kVideoProcAmpSet && id == kVideoProcAmpBrightness)
            return WriteScaled(V4L2_CID_BRIGHTNESS, 100, value);
        if (!(set == kRelativeSet)) return false;
        // Home arrives as a special value of the pan property, so it must be caught before the pan
        // step below, which would take it for an ordinary positive step.
        if (id == kPan && value == kHomeValue) {
            // Both axes are sent home before the results are combined; joining the calls with ||
            // would skip tilt whenever pan succeeds. One axis that can return is enough for
            // success.
            bool pan = ToDefault(V4L2_CID_PAN_ABSOLUTE);
            bool tilt = ToDefault(V4L2_CID_TILT_ABSOLUTE);
            return pan || tilt;
        }
        // The relative set steps left and up with positive values; V4L2 pans right with positive
        // values and tilts up with positive values.
        if (id == kPan) return StepAxis(V4L2_CID_PAN_RELATIVE, V4L2_CID_PAN_ABSOLUTE, value > 0 ? -1 : 1);
        // Only the sign of the value counts: 1 and 5 both make a single step up.
        if (id == kTilt) return StepAxis(V4L2_CID_TILT_RELATIVE, V4L2_CID_TILT_ABSOLUTE, value > 0 ? 1 : -1);
        if (id == kZoom) return WriteScaled(V4L2_CID_ZOOM_ABSOLUTE, 60, value);
        return false;
    }

  private:
    // The control's range, step and default, or empty when the device is not open, the driver does
    // not know the control or has it disabled.
    std::optional<v4l2_queryctrl> Query(std::uint32_t control) {
        if (fd_ < 0) return std::nullopt;
        v4l2_queryctrl q{};
        q.id = control;
        if (Ioctl(fd_, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED)) return std::nullopt;
        return q;
    }

    // Leaves *value untouched on failure. Callers run Query first, which also ensures that the
    // descriptor is open.
    bool GetControl(std::uint32_t control, std::int32_t* value) {
        v4l2_control c{};
        c.id = control;
        if (Ioctl(fd_, VIDIOC_G_CTRL, &c) != 0) return false;
        *value = c.value;
        return true;
    }

    bool SetControl(std::uint32_t control, std::int32_t value) {
        v4l2_control c{};
        c.id = control;
        c.value = value;
        return Ioctl(fd_, VIDIOC_S_CTRL, &c) == 0;
    }

    bool MovesAtAll() {
        return Query(V4L2_CID_PAN_ABSOLUTE) || Query(V4L2_CID_TILT_ABSOLUTE) ||
               Query(V4L2_CID_PAN_RELATIVE) || Query(V4L2_CID_TILT_RELATIVE);
    }

    // The control's value mapped onto 0..top.
    bool ReadScaled(std::uint32_t control, int top, std::int32_t* value) {
        auto q = Query(control);
        std::int32_t raw = 0;
        // An empty range is refused because it would divide by zero below. With a range of
        // -100..100 and top 100, a raw value of 50 gives 150 * 100 / 200 = 75.
        if (!q || q->maximum <= q->minimum || !GetControl(control, &raw)) return false;
        *value = static_cast<std::int32_t>((static_cast<long long>(raw) - q->minimum) * top /
                                           (q->maximum - q->minimum));
        return true;
    }

    bool WriteScaled(std::uint32_t control, int top, std::int32_t value) {
        auto q = Query(control);
        if (!q || q->maximum <= q->minimum) return false;
        // Out-of-range requests are pulled to the nearest end instead of being refused.
        long long v = std::clamp<long long>(value, 0, top);
        // The reverse of ReadScaled, in 64 bits so that the product cannot overflow. Zoom 30 of 60
        // on a range of 100..500 gives 100 + 30 * 400 / 60 = 300; fractions are cut off.
        long long raw = q->minimum + v * (static_cast<long long>(q->maximum) - q->minimum) / top;
        return SetControl(control, static_cast<std::int32_t>(raw));
    }

    bool ToDefault(std::uint32_t control) {
        auto q = Query(control);
        return q && SetControl(control, q->default_value);
    }

    // Moves one axis by one step in the direction of sign. A relative control is preferred;
    // without one, the absolute position is read, shifted and written back.
    bool StepAxis(std::uint32_t relative, std::uint32_t absolute, int sign) {
        // A reported step of 0 is raised to 1, as a relative move by 0 would do nothing.
        if (auto q = Query(relative)) return SetControl(relative, sign * std::max(q->step, 1));
        auto q = Query(absolute);
        std::int32_t now = 0;
        if (!q || q->maximum <= q->minimum || !GetControl(absolute, &now)) return false;
        // A hundredth of the range, unless the control's own step is larger. For -36000..36000
        // that is 720 with a step of 1, but 3600 with a step of 3600.
        long long step =
            std::max<long long>(q->step, (static_cast<long long>(q->maximum) - q->minimum) / 100);
        // At the end of the range the limit is written again, so stepping against the stop still
        // succeeds: 35700 + 720 becomes 36000.
        long long next = std::clamp<long long>(now + sign * step, q->minimum, q->maximum);
        return SetControl(absolute, static_cast<std::int32_t>(next));
    }

    const std::string path_;
    const std::string name_;
    const std::string identity_;
    int fd_ = -1;
};

// One device of a capture module.
class ModuleDevice final : public CaptureDeviceBackend {
  public:
    ModuleDevice(const PtzlinkCaptureModule& module, int device) : module_(module), device_(device) {}

    std::string FriendlyName() override { return Name(module_.friendlyName); }
    std::string DisplayName() override { return Name(module_.displayName); }
    bool OpenFilter() override { return module_.openFilter(device_) != 0; }
    bool HasPropertyInterface() override { return module_.hasPropertyInterface(device_) != 0; }
    bool Get(const PropertySetId& set, std::uint32_t id, std::int32_t* value) override {
        PtzlinkCaptureSet s = ToModule(set);
        return module_.get(device_, &s, id, value) != 0;
    }
    bool Set(const PropertySetId& set, std::uint32_t id, std::int32_t value) override {
        PtzlinkCaptureSet s = ToModule(set);
        return module_.set(device_, &s, id, value) != 0;
    }

  private:
    static PtzlinkCaptureSet ToModule(const PropertySetId& set) {
        PtzlinkCaptureSet s{set.data1, set.data2, set.data3, {}};
        std::memcpy(s.data4, set.data4, sizeof s.data4);
        return s;
    }
    // The buffer starts zeroed and its last byte is forced to NUL, so a module that writes nothing
    // gives an empty name and one that omits the terminator cannot cause a read past the end.
    std::string Name(void (*read)(int, char*, std::size_t)) {
        char name[256] = {};
        read(device_, name, sizeof name);
        name[sizeof name - 1] = '\0';
        return name;
    }

    // Only a reference: the table belongs to the module, which is never unloaded.
    const PtzlinkCaptureModule& module_;
    const int device_;
};

// The capture module the environment names.
struct NamedModule {
    bool named = false;                           // PTZLINK_CAPTURE_BACKEND is set and not empty
    const PtzlinkCaptureModule* table = nullptr;  // null when the module is unusable
};

// Loaded on first use and kept for the life of the process (its table is referenced by the
// device list, which lives as long).
const NamedModule& CaptureModule() {
    // The initialiser runs once even with concurrent callers, and a failed load is remembered too,
    // so it is not tried again.
    static const NamedModule module = [] {
        NamedModule m;
        const char* path = ::secure_getenv(PTZLINK_CAPTURE_BACKEND_ENV);
        m.named = path != nullptr && *path != '\0';
        if (!m.named) return m;
        // RTLD_NOW makes a module with unresolved symbols fail here rather than in a later call.
        // The handle is never closed, which keeps the table and its functions valid.
        void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return m;
        auto entry =
            reinterpret_cast<PtzlinkCaptureModuleEntry>(::dlsym(handle, PTZLINK_CAPTURE_MODULE_ENTRY));
        const PtzlinkCaptureModule* table = entry ? entry() : nullptr;
        // The order matters: version and size are checked before the function pointers, so the
        // pointers of a shorter table are not read. A larger table is accepted.
        if (table != nullptr && table->version == PTZLINK_CAPTURE_MODULE_VERSION &&
            table->size >= sizeof(PtzlinkCaptureModule) && table->count && table->friendlyName &&
            table->displayName && table->openFilter && table->hasPropertyInterface && table->get &&
            table->set)
            m.table = table;
        return m;
    }();
    return module;
}

CaptureBackendList ModuleDevices(const PtzlinkCaptureModule& module) {
    CaptureBackendList devices;
    // A zero or negative count gives an empty list, as the loop then never runs.
    int count = std::min(module.count(), kMaxCaptureDevices);
    for (int i = 0; i < count; ++i) devices.push_back(std::make_shared<ModuleDevice>(module, i));
    return devices;
}

// A device plugged in again while its old node is still open gets another node number, so the
// identity is where the device sits on its bus (the sysfs device it belongs to) and which of that
// device's nodes this is; the node's path where sysfs does not tell.
std::string NodeIdentity(const std::string& sys, const std::string& path) {
    std::error_code ec;
    const std::filesystem::path device = std::filesystem::canonical(sys + "/device", ec);
    if (ec) return path;
    std::ifstream indexFile(sys + "/index");
    std::string index;
    std::getline(indexFile, index);
    return device.string() + "#" + index;
}

CaptureBackendList SystemVideoDevices() {
    const NamedModule& module = CaptureModule();
    if (module.named) return module.table ? ModuleDevices(*module.table) : CaptureBackendList{};
    namespace fs = std::filesystem;
    std::vector<std::pair<int, std::string>> found;  // (number, node name)
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/sys/class/video4linux", ec)) {
        std::string node = entry.path().filename().string();
        if (node.rfind("video", 0) != 0) continue;
        char* end = nullptr;
        long n = std::strtol(node.c_str() + 5, &end, 10);
        if (end == node.c_str() + 5 || *end != '\0') continue;
        found.emplace_back(static_cast<int>(n), node);
    }
    std::sort(found.begin(), found.end());
    CaptureBackendList devices;
    for (const auto& [n, node] : found) {
        const std::string sys = "/sys/class/video4linux/" + node;
        std::ifstream nameFile(sys + "/name");
        std::string name;
        std::getline(nameFile, name);
        devices.push_back(
            std::make_shared<V4l2Device>("/dev/" + node, name, NodeIdentity(sys, "/dev/" + node)));
    }
    return devices;
}

}  // namespace

CaptureDevices& PlatformCaptureDevices() {
    // Built on the first call. It receives the listing function itself, not a finished list.
    static BackendCaptureDevices devices(SystemVideoDevices);
    return devices;
}

}  // namespace ptz
