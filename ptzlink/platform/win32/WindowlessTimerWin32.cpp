// The Win32 timer service: SetTimer and KillTimer without a window. A tick reaches its callback
// only while the thread that started the timer dispatches window messages.
#include <windows.h>

#include <map>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/WindowlessTimer.h"

namespace ptz {
namespace {

// Never destroyed: drivers that the process destroys during its exit still stop their timers.
struct Table {
    Mutex mutex;
    std::map<UINT_PTR, TimerCallback> callbacks PTZ_GUARDED_BY(mutex);
};
Table& TheTable() {
    static auto* table = new Table;
    return *table;
}

void CALLBACK Dispatch(HWND, UINT, UINT_PTR id, DWORD) {
    TimerCallback callback = nullptr;
    {
        Table& t = TheTable();
        MutexLock lock(t.mutex);
        auto it = t.callbacks.find(id);
        if (it != t.callbacks.end()) callback = it->second;
    }
    if (callback) callback(static_cast<unsigned>(id));
}

class Win32TimerService final : public TimerService {
  public:
    unsigned Start(unsigned periodMs, TimerCallback callback) override {
        if (!callback) return 0;
        Table& t = TheTable();
        MutexLock lock(t.mutex);
        UINT_PTR id = SetTimer(nullptr, 0, periodMs, Dispatch);
        if (id == 0) return 0;
        t.callbacks[id] = callback;
        return static_cast<unsigned>(id);
    }

    void Stop(unsigned timerId) override {
        if (timerId == 0) return;
        KillTimer(nullptr, timerId);
        Table& t = TheTable();
        MutexLock lock(t.mutex);
        t.callbacks.erase(timerId);
    }
};

}  // namespace

TimerService& PlatformTimers() {
    static auto* service = new Win32TimerService;
    return *service;
}

}  // namespace ptz
