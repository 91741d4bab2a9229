// The Win32 timer service: SetTimer and KillTimer without a window. A tick reaches its callback
// only while the thread that started the timer dispatches window messages.
#include <windows.h>

#include <map>
#include <mutex>

#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz {
namespace {

std::mutex g_mutex;  // guards g_callbacks
std::map<UINT_PTR, TimerCallback> g_callbacks;

void CALLBACK Dispatch(HWND, UINT, UINT_PTR id, DWORD) {
    TimerCallback callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_callbacks.find(id);
        if (it != g_callbacks.end()) callback = it->second;
    }
    if (callback) callback(static_cast<unsigned>(id));
}

class Win32TimerService final : public TimerService {
  public:
    unsigned Start(unsigned periodMs, TimerCallback callback) override {
        if (!callback) return 0;
        std::lock_guard<std::mutex> lock(g_mutex);
        UINT_PTR id = SetTimer(nullptr, 0, periodMs, Dispatch);
        if (id == 0) return 0;
        g_callbacks[id] = callback;
        return static_cast<unsigned>(id);
    }

    void Stop(unsigned timerId) override {
        if (timerId == 0) return;
        KillTimer(nullptr, timerId);
        std::lock_guard<std::mutex> lock(g_mutex);
        g_callbacks.erase(timerId);
    }
};

}  // namespace

TimerService& PlatformTimers() {
    static Win32TimerService service;
    return service;
}

}  // namespace ptz
