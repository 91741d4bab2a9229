// The DLL entry point: records when the library leaves the process, so that its threads are not
// joined under the loader's lock.
#include <windows.h>

#include "ptzlink/platform/ThreadEnd.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH)
        ptz::SetLibraryPhase(reserved != nullptr ? ptz::LibraryPhase::ProcessExiting
                                                 : ptz::LibraryPhase::Unloading);
    return TRUE;
}
