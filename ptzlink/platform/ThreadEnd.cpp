#include "ptzlink/platform/ThreadEnd.h"

#include <atomic>
#include <chrono>

namespace ptz {
namespace {

std::atomic<LibraryPhase> g_phase{LibraryPhase::Running};

}  // namespace

void SetLibraryPhase(LibraryPhase phase) {
    g_phase = phase;
}
LibraryPhase GetLibraryPhase() {
    return g_phase.load();
}

void EndThread(std::thread& thread, WakeSignal& finished) {
    if (!thread.joinable()) return;
    switch (g_phase.load()) {
        case LibraryPhase::Running:
            thread.join();
            return;
        case LibraryPhase::Unloading:
            // Real time on purpose: a test clock may be gone by now.
            finished.WaitReal(std::chrono::seconds(5), [] { return false; });
            // Give the thread the moment it needs to leave the library's code.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            thread.detach();
            return;
        case LibraryPhase::ProcessExiting:
            thread.detach();
            return;
    }
}

}  // namespace ptz
