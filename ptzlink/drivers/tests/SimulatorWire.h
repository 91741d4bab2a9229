// Helpers for the driver tests that talk to a simulated camera over a pseudo-terminal: the bytes
// of the frames the camera received, waiting for a number of them and for the line to go quiet.
#pragma once

#include <chrono>
#include <vector>

#include "ptzlink/tools/camsim/SimulatedCamera.h"

namespace ptz::testing {

using Wire = std::vector<std::vector<int>>;

// The frames received so far as rows of byte values.
inline Wire AsWire(const std::vector<camsim::ReceivedFrame>& frames) {
    Wire out;
    for (const auto& f : frames) out.emplace_back(f.bytes.begin(), f.bytes.end());
    return out;
}

// Waits for `count` frames and then for 150 ms of silence, so that a frame too many shows too.
inline Wire WaitForWire(camsim::SimulatedCamera& camera, size_t count) {
    using namespace std::chrono_literals;
    camera.WaitForFrames(count, 3s);
    return AsWire(camera.WaitForQuiet(150ms, 3s));
}

template <typename Frame>
std::vector<int> Row(const Frame& frame) {
    return std::vector<int>(frame.begin(), frame.end());
}

}  // namespace ptz::testing
