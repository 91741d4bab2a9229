// Test support for the drivers against simulated cameras: starting a simulated camera on a port of
// the folder's configuration and waiting for what it receives. The clock, the timers and the
// environment that installs them are the shared ones of ptzlink/testing.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/testing/Environment.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/ManualTimers.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/SimulatedCamera.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz::testing {

using Bytes = std::vector<uint8_t>;

// A started simulated camera of a model, mapped to a camera number in the folder.
inline std::unique_ptr<camsim::SimulatedCamera> StartCamera(camsim::WorkFolder& folder, int cameraNumber,
                                                            const std::string& model) {
    auto camera = camsim::MakeCamera(model);
    if (!camera || !camera->Start()) return nullptr;
    folder.MapPort(cameraNumber, camera->Path());
    return camera;
}

// The frames received, as byte strings.
inline std::vector<Bytes> FrameBytes(const std::vector<camsim::ReceivedFrame>& frames) {
    std::vector<Bytes> out;
    for (const auto& f : frames) out.push_back(f.bytes);
    return out;
}

// Waits until the camera has been quiet for a while and returns what it received.
inline std::vector<Bytes> Quiet(camsim::SimulatedCamera& camera, int quietMs = 150) {
    return FrameBytes(camera.WaitForQuiet(std::chrono::milliseconds(quietMs), std::chrono::seconds(10)));
}

// Waits (at most 10 s) until the camera has received `count` frames, then until it has been quiet
// for a while, so that a frame too many shows as well; returns what it received. Waiting for the
// count first keeps a slow machine from ending the burst early at a pause between two frames.
inline std::vector<Bytes> AwaitFrames(camsim::SimulatedCamera& camera, size_t count, int quietMs = 150) {
    camera.WaitForFrames(count, std::chrono::seconds(10));
    return Quiet(camera, quietMs);
}

// Waits in real time (at most 10 s) until done() holds.
template <class F>
bool Eventually(F done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace ptz::testing
