// How long the serial path takes, against simulated cameras on pseudo-terminals:
//   PostToWire   from CameraStop returning to the first byte of its first frame arriving at the
//                camera;
//   GetPos       one full, synchronous position query (every exchange of it), per family;
//   CanonInit    CameraInit with one Canon camera configured, until it returns (it sleeps one
//                second before it opens the ports; the rest is the driver's opening).
// A pseudo-terminal moves bytes without a baud rate; the counter wire_ms gives what the same
// bytes take on a 9600 baud 8N1 line (1.04 ms a byte), the physical limit of a real camera.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace {

using namespace std::chrono_literals;
constexpr double kMsPerByte = 10.0 / 9.6;  // 10 bits a byte at 9600 baud

// One Canon and one VISCA camera, initialised once for all benchmarks.
struct Rig {
    camsim::WorkFolder folder;
    std::unique_ptr<camsim::SimulatedCamera> canon = camsim::MakeCamera("vc-c4");
    std::unique_ptr<camsim::SimulatedCamera> visca = camsim::MakeCamera("visca-0001-0439");
    Rig() {
        canon->Start();
        visca->Start();
        folder.MapPort(1, canon->Path());
        folder.MapPort(2, visca->Path());
        folder.Set("Ptzlink", "Total", "2");
        folder.Set("Ptzlink", "CameraDevice1", "2");
        folder.Set("Ptzlink", "CameraDevice2", "1");
        CameraInit(0);
        for (int ordinal : {0, 1}) {
            CameraSelCam(ordinal);
            for (int i = 0; i < 400 && CameraGetAbility() != 15; ++i) std::this_thread::sleep_for(10ms);
        }
    }
    ~Rig() { CameraUninit(); }
    camsim::SimulatedCamera& Select(int ordinal) {
        CameraSelCam(ordinal);
        return ordinal == 0 ? *canon : *visca;
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

// Runs first, before the shared rig exists: it initialises and uninitialises the library itself.
void CanonInit(benchmark::State& state) {
    camsim::WorkFolder folder;
    auto canon = camsim::MakeCamera("vc-c4");
    canon->Start();
    folder.MapPort(1, canon->Path());
    folder.Set("Ptzlink", "Total", "1");
    folder.Set("Ptzlink", "CameraDevice1", "2");
    for (auto _ : state) {
        CameraInit(0);
        state.PauseTiming();
        CameraUninit();
        state.ResumeTiming();
    }
}
BENCHMARK(CanonInit)->Iterations(5)->Unit(benchmark::kMillisecond);

void PostToWire(benchmark::State& state) {
    camsim::SimulatedCamera& camera = TheRig().Select(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        camera.WaitForQuiet(120ms, 5s);  // one command at a time, timed from an idle worker
        camera.ClearFrames();
        CameraStop();
        const auto returned = std::chrono::steady_clock::now();
        auto frames = camera.WaitForFrames(1, 5s);
        if (frames.empty()) {
            state.SkipWithError("no frame");
            break;
        }
        std::chrono::duration<double> latency = frames.front().time - returned;
        state.SetIterationTime(latency.count() > 0 ? latency.count() : 0.0);
    }
    // The first frame of a stop: Canon's pan/tilt stop (8 bytes), VISCA's stop (9 bytes).
    state.counters["wire_ms"] = (state.range(0) == 0 ? 8 : 9) * kMsPerByte;
}
BENCHMARK(PostToWire)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"visca"})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

void GetPos(benchmark::State& state) {
    camsim::SimulatedCamera& camera = TheRig().Select(static_cast<int>(state.range(0)));
    camera.WaitForQuiet(150ms, 5s);
    int pan = 0, tilt = 0;
    unsigned short zoom = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CameraGetPos(&pan, &tilt, &zoom));
    // Canon: ControlBegin 7+6, pan/tilt 6+14, zoom 7+10, ControlEnd 7+6 bytes;
    // VISCA: pan/tilt 5+11, zoom 5+7 bytes.
    state.counters["wire_ms"] = (state.range(0) == 0 ? 63 : 28) * kMsPerByte;
}
BENCHMARK(GetPos)->Arg(0)->Arg(1)->ArgNames({"visca"})->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
