/*
 * Sends a text to the system's debug output and then to the installed sink.
 */
#include "ptzlink/platform/DebugOutput.h"

#include <mutex>
#include <utility>

namespace ptz {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

const DebugSink* g_sink = nullptr;  // guarded by SinkMutex()

}  // namespace

void DebugOutput(const char* text) {
    if (text == nullptr) return;
    detail::WriteSystemDebugOutput(text);
    // Held during the sink's call, so SetDebugSink returns only when the old sink is no longer
    // running; a sink must not call DebugOutput itself.
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (g_sink != nullptr && *g_sink) (*g_sink)(std::string(text));
}

const DebugSink* SetDebugSink(const DebugSink* sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    return std::exchange(g_sink, sink);
}

}  // namespace ptz
