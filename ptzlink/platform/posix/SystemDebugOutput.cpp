// POSIX debug output: one line per text on standard error while PTZLINK_DEBUG is set and non-empty.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ptzlink/platform/DebugOutput.h"

namespace ptz::detail {

void WriteSystemDebugOutput(const char* text) {
    const char* enabled = std::getenv("PTZLINK_DEBUG");
    if (enabled == nullptr || enabled[0] == '\0') return;
    std::string line(text);
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    // One write call per line keeps lines of concurrent threads apart.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace ptz::detail
