// How long the serial path takes, against simulated cameras on pseudo-terminals and on the
// loopback network (a VISCA camera over VISCA over IP and over raw TCP):
//   PostToWire   from CameraStop returning to the first byte of its first frame arriving at the
//                camera (over the network: the first datagram or segment, unwrapped);
//   GetPos       one full, synchronous position query (every exchange of it), per family; for
//                VISCA over IP beside its floor: the query's drain waits one read time-out (80 ms)
//                for silence, then makes two exchanges, each a simulated round trip (floor_ms,
//                with the round trip measured on a bare socket against a second simulator);
//   CanonInit    CameraInit with one Canon camera configured, until it returns (it sleeps one
//                second before it opens the ports; the rest is the driver's opening).
// A pseudo-terminal moves bytes without a baud rate; the counter wire_ms gives what the same
// bytes take on a 9600 baud 8N1 line (1.04 ms a byte), the physical limit of a real camera.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace {

using namespace std::chrono_literals;
constexpr double kMsPerByte = 10.0 / 9.6;  // 10 bits a byte at 9600 baud

// One Canon and one VISCA camera on pseudo-terminals, and the same VISCA model over VISCA over IP
// and over raw TCP, initialised once for all benchmarks.
struct Rig {
    camsim::WorkFolder folder;
    std::unique_ptr<camsim::SimulatedCamera> cameras[4] = {
        camsim::MakeCamera("vc-c4"), camsim::MakeCamera("visca-0001-0439"),
        camsim::MakeCamera("visca-0001-0439"), camsim::MakeCamera("visca-0001-0439")};
    Rig() {
        cameras[0]->Start();
        cameras[1]->Start();
        cameras[2]->Start(camsim::MakeNetworkLink(camsim::NetworkKind::kViscaIp));
        cameras[3]->Start(camsim::MakeNetworkLink(camsim::NetworkKind::kTcp));
        const int types[] = {2, 1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            folder.MapPort(i + 1, cameras[i]->Path());
            folder.Set("Ptzlink", "CameraDevice" + std::to_string(i + 1), std::to_string(types[i]));
        }
        folder.Set("Ptzlink", "Total", "4");
        CameraInit(0);
        for (int ordinal : {0, 1, 2, 3}) {
            CameraSelCam(ordinal);
            for (int i = 0; i < 400 && CameraGetAbility() != 15; ++i) std::this_thread::sleep_for(10ms);
        }
    }
    ~Rig() { CameraUninit(); }
    camsim::SimulatedCamera& Select(int ordinal) {
        CameraSelCam(ordinal);
        return *cameras[ordinal];
    }
};

// The mean round trip of a VISCA-over-IP inquiry to a simulated camera of its own, on a bare
// socket: what the network and the simulator cost one exchange, with nothing of the library.
double ViscaIpRoundTripMs(int exchanges) {
    auto camera = camsim::MakeCamera("visca-0001-0439");
    if (!camera->Start(camsim::MakeNetworkLink(camsim::NetworkKind::kViscaIp))) return 0;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(camsim::PortOf(camera->Path()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    const uint8_t reset[] = {0x02, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0x01};
    send(fd, reset, sizeof(reset), 0);
    uint8_t reply[64];
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 1000);
    recv(fd, reply, sizeof(reply), 0);
    double total = 0;
    int done = 0;
    for (uint32_t seq = 0; seq < static_cast<uint32_t>(exchanges); ++seq) {
        const uint8_t inquiry[] = {0x01, 0x10, 0x00, 0x05, 0,   0, 0, static_cast<uint8_t>(seq),
                                   0x81, 0x09, 0x06, 0x12, 0xFF};
        const auto start = std::chrono::steady_clock::now();
        send(fd, inquiry, sizeof(inquiry), 0);
        if (poll(&p, 1, 1000) <= 0) continue;
        recv(fd, reply, sizeof(reply), 0);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++done;
    }
    close(fd);
    return done > 0 ? total / done : 0;
}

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
// Cameras: 0 Canon, 1 VISCA (pseudo-terminals), 2 VISCA over VISCA over IP, 3 VISCA over raw TCP.
BENCHMARK(PostToWire)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgNames({"camera"})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

void GetPos(benchmark::State& state) {
    camsim::SimulatedCamera& camera = TheRig().Select(static_cast<int>(state.range(0)));
    camera.WaitForQuiet(150ms, 5s);
    int pan = 0, tilt = 0;
    unsigned short zoom = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(CameraGetPos(&pan, &tilt, &zoom));
    const double meanMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    // Canon: ControlBegin 7+6, pan/tilt 6+14, zoom 7+10, ControlEnd 7+6 bytes;
    // VISCA: pan/tilt 5+11, zoom 5+7 bytes.
    state.counters["wire_ms"] = (state.range(0) == 0 ? 63 : 28) * kMsPerByte;
    if (state.range(0) == 2) {
        // VISCA over IP: the drain's one read time-out for silence, and two exchanges.
        const double floorMs = 80.0 + 2 * ViscaIpRoundTripMs(50);
        state.counters["floor_ms"] = floorMs;
        state.counters["x_floor"] = meanMs / floorMs;
    }
}
BENCHMARK(GetPos)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgNames({"camera"})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
