// Debug output: the system's debug channel for the library's few diagnostic texts ("Canon MoveStep
// Start" and the like). On Windows the texts go to OutputDebugStringA; on POSIX each text is one line
// on standard error, and only while the environment variable PTZLINK_DEBUG is set and non-empty.
// Tests can capture the texts with SetDebugSink.
// Thread-safe: every function may be called from any thread.
#pragma once

#include <functional>
#include <string>

namespace ptz {

// Writes `text` (not null) to the debug output and hands it to the installed sink, if any.
void DebugOutput(const char* text);

// Receives every text passed to DebugOutput, in addition to the system's debug output.
using DebugSink = std::function<void(const std::string& text)>;
// Installs `sink` (nullptr removes it) and returns the previous one. The caller keeps ownership and
// keeps the sink alive until it is removed again.
const DebugSink* SetDebugSink(const DebugSink* sink);

namespace detail {
// The platform's half: writes one text to the system's debug output.
void WriteSystemDebugOutput(const char* text);
}  // namespace detail

}  // namespace ptz
