// DebugCapture: collects the texts written to the debug output while it exists.
// Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ptzlink/platform/DebugOutput.h"
#include "ptzlink/testing/Seams.h"

namespace ptz::testing {

class DebugCapture {
  public:
    DebugCapture() = default;
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    // The texts so far, in the order written.
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    const DebugSink sink_ = [this](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(text);
    };
    DebugSinkScope scope_{&sink_};
};

}  // namespace ptz::testing
