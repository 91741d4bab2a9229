// Windows debug output: the system debugger channel.
#include <windows.h>

#include "ptzlink/platform/DebugOutput.h"

namespace ptz::detail {

void WriteSystemDebugOutput(const char* text) {
    OutputDebugStringA(text);
}

}  // namespace ptz::detail
