// Locate on a model of about a million triangles: one collision-probe style query (aperture,
// camera view) and the first query that builds the spatial index.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "velahost/HostSession.h"
#include "velahost/Locate.h"
#include "velahost/ViewManager.h"
#include "velahost/XenView.h"

namespace {

// A wavy terrain of n x n quads (2 n^2 triangles), 1 m cells, in design units of 1000 per metre.
void BuildTerrain(int n) {
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    std::vector<DPoint3d> v;
    std::vector<uint32_t> idx;
    v.reserve(size_t(n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            v.push_back({x * 1000.0, y * 1000.0, 500.0 * std::sin(x * 0.05) * std::cos(y * 0.07)});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    velahost::AddTriangleMesh(v, idx, "terrain");
    DPoint3d eye{10000, 10000, 20000}, target{300000, 300000, 0};
    DVec3d up{0, 0, 1};
    DRange2d window{{-5000, -3750}, {5000, 3750}};
    double front = 100, back = 1e6;
    xenView_setDisplayControl(XEN_DISPLAY_CAMERA, 0, 1);
    xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, &window, &front, &back, 0);
}

constexpr int kSide = 708;  // 2 * 708^2 = 1 002 528 triangles

void BM_LocateProbe(benchmark::State& state) {
    BuildTerrain(kSide);
    Viewport* vp = IViewManager::GetManager().GetViewport(0);
    DPoint3d hit, through{300000, 300000, 0};
    ILocateElements::GetManager().LocateNearestHit(&hit, &through, vp, 6, nullptr);  // builds the index
    int i = 0;
    for (auto _ : state) {
        DPoint3d p{200000.0 + (i % 100) * 1000.0, 250000.0 + (i % 37) * 1000.0, 0};
        benchmark::DoNotOptimize(
            ILocateElements::GetManager().LocateNearestHit(&hit, &p, vp, int(state.range(0)), nullptr));
        ++i;
    }
    state.counters["triangles"] = 2.0 * kSide * kSide;
}
BENCHMARK(BM_LocateProbe)->Arg(2)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_IndexBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BuildTerrain(kSide);
        Viewport* vp = IViewManager::GetManager().GetViewport(0);
        state.ResumeTiming();
        DPoint3d hit, p{300000, 300000, 0};
        benchmark::DoNotOptimize(ILocateElements::GetManager().LocateNearestHit(&hit, &p, vp, 2, nullptr));
    }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
