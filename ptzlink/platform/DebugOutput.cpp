#include "ptzlink/platform/DebugOutput.h"

#include <utility>

#include "ptzlink/platform/AnnotatedMutex.h"

namespace ptz {
namespace {

// In a function, so that a static object of another file may write before this file's globals are
// made.
struct SinkState {
    Mutex lock;
    const DebugSink* sink PTZ_GUARDED_BY(lock) = nullptr;
};

SinkState& Sink() {
    static SinkState state;
    return state;
}

}  // namespace

void DebugOutput(const char* text) {
    if (text == nullptr) return;
    detail::WriteSystemDebugOutput(text);
    SinkState& state = Sink();
    MutexLock lock(state.lock);
    if (state.sink != nullptr && *state.sink) (*state.sink)(std::string(text));
}

const DebugSink* SetDebugSink(const DebugSink* sink) {
    SinkState& state = Sink();
    MutexLock lock(state.lock);
    return std::exchange(state.sink, sink);
}

}  // namespace ptz
