/*
 * Holds the process-wide pointer to an installed CaptureDevices instance and falls back to the
 * platform's while it is null.
 */
#include "ptzlink/platform/CaptureDevices.h"

#include <atomic>

namespace ptz {
namespace {
std::atomic<CaptureDevices*> g_installed{nullptr};
}

CaptureDevices& GetCaptureDevices() {
    CaptureDevices* installed = g_installed.load();
    return installed ? *installed : PlatformCaptureDevices();
}

CaptureDevices* SetCaptureDevices(CaptureDevices* devices) {
    return g_installed.exchange(devices);
}

}  // namespace ptz
