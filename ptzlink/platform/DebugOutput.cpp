#include "ptzlink/platform/DebugOutput.h"

#include <mutex>
#include <utility>

namespace ptz {
namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: library threads may still write while the process exits.
DebugSink& Sink() {
    static auto* sink = new DebugSink;
    return *sink;
}

}  // namespace

void DebugOutput(const char* text) {
    if (text == nullptr) return;
    detail::WriteSystemDebugOutput(text);
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (Sink()) Sink()(std::string(text));
}

DebugSink SetDebugSink(DebugSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    DebugSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

}  // namespace ptz
