// ThreadEnd: how the library waits for one of its own threads to end. Normally that is a join.
// While Windows unloads the library, the loader holds its lock and no thread can end before the
// lock is released, so a join would never return: then the wait ends as soon as the thread has
// signalled that its work is done, and the thread is let go to end on its own. When the process
// exits, its other threads are gone already and nothing is waited for.
// Thread-safe.
#pragma once

#include <thread>

#include "ptzlink/platform/WakeSignal.h"

namespace ptz {

enum class LibraryPhase { Running, Unloading, ProcessExiting };

// Set by the Windows library entry point when the library is detached from the process.
void SetLibraryPhase(LibraryPhase phase);
LibraryPhase GetLibraryPhase();

// Waits for `thread` to end, as described above. `finished` is set by the thread as its last step.
void EndThread(std::thread& thread, WakeSignal& finished);

}  // namespace ptz
