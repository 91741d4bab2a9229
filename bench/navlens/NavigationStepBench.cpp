// One mouse step of the navigation engine with collision and eye height on, timed from the cursor
// event to the moved camera: the forward probe at knee height, the floor and ceiling probes, and
// the move. Continuous navigation runs one such step per 25 ms loop interval, so a step must take
// well under 25 ms; the counter budget_pct reports the mean step time in per cent of it, first_ms
// the first step after loading the model and slowest_ms the slowest step.
//
// Models: the sample building (a few hundred triangles) and a generated one: a terrain mesh of
// 1 125 000 triangles under a roof, with a wall, that the probes have to search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "camera/Camera.h"
#include "navigation/CameraNavigation.h"
#include "state/NavInfo.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

namespace {

constexpr int kView = 2;
constexpr double kEye = 1727.2;

// A generated model: a rolling terrain of cells x cells squares (two triangles each) over size x
// size design units, a roof 2.9 m above it and a wall across it at x = 0.8 size; the camera of
// view 2 switched on. Returns false without a model.
bool BuildLargeModel(int cells, double size) {
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    std::vector<DPoint3d> v;
    std::vector<uint32_t> idx;
    const double step = size / cells;
    const uint32_t row = uint32_t(cells + 1);
    v.reserve(size_t(row) * row);
    idx.reserve(size_t(cells) * cells * 6);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            v.push_back(
                {i * step, j * step, 40.0 * std::sin(i * step * 0.002) * std::cos(j * step * 0.0015)});
    for (uint32_t j = 0; j < uint32_t(cells); ++j)
        for (uint32_t i = 0; i < uint32_t(cells); ++i) {
            const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    if (velahost::AddTriangleMesh(v, idx, "terrain") == 0) return false;
    const auto box = [](DPoint3d lo, DPoint3d hi, const char* name) {
        std::vector<DPoint3d> corners;
        for (int k = 0; k < 8; ++k)
            corners.push_back({(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z});
        const std::vector<uint32_t> faces = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                             2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        return velahost::AddTriangleMesh(corners, faces, name) != 0;
    };
    if (!box({0.8 * size, 0.0, -100.0}, {0.8 * size + 200.0, size, 3000.0}, "wall") ||
        !box({0.0, 0.0, 2900.0}, {size, size, 3000.0}, "roof"))
        return false;
    return xenView_setDisplayControl(XEN_DISPLAY_CAMERA, kView, 1) == XEN_SUCCESS;
}

class Session {
  public:
    // Takes the model loaded (ok false: it could not be) and puts the camera of view 2 at eye
    // looking along +x.
    Session(bool loaded, const std::string& error, const DPoint3d& eye) {
        ok_ = loaded;
        error_ = error;
        if (!ok_) return;
        navInfo() = NavInfo();
        navInfo().eyeHeight = kEye;
        navInfo().collision = true;
        navInfo().height = true;
        navInfo().continuous = false;
        const DPoint3d target{eye.x + 5000.0, eye.y, eye.z};
        const DVec3d up{0.0, 0.0, 1.0};
        xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, nullptr, nullptr, nullptr, kView);
        activeCamera().Reset();
        navigationEditor().camera = &activeCamera();
        navigationEditor().settings = &navInfo();
        ok_ = activeCamera().ReadFromView(kView) == 0;
        start_.CopyFrom(activeCamera());
        ScreenRect rect{};
        xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(kView));
        navigationEditor().anchor = DPoint3d{double(rect.left + 200), double(rect.top + 150), 0.0};
        const DPoint3d cursor{double(rect.left + 200), double(rect.top + 110), 0.0};  // 40 pixels up
        event_.Init(&cursor, &cursor, &cursor, IViewManager::GetManager().GetViewport(kView), 0, 400, 0);
    }
    // One step from the start camera; true when the camera moved.
    bool Step() {
        activeCamera().CopyFrom(start_);
        velahost::Advance(100);
        const bool stepped = navigationEditor().MouseStep(Walk, event_);
        return stepped && activeCamera().eye.x != start_.eye.x;
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

  private:
    bool ok_ = false;
    std::string error_;
    Camera start_;
    OrbButtonEvent event_;
};

void RunSteps(benchmark::State& state, Session& session) {
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    // The first step after loading is timed on its own: it must not wait for the host's locate
    // index or anything else built on first use.
    const auto firstBegin = std::chrono::steady_clock::now();
    const bool firstMoved = session.Step();
    const std::chrono::duration<double> first = std::chrono::steady_clock::now() - firstBegin;
    const double floor = navigationEditor().ProbeDistance(kProbeVertical, Walk, 0.0, true, false);
    if (!firstMoved || std::fabs(floor - kEye) > 1.0) {
        state.SkipWithError("the eye is not kept at the eye height above the floor");
        return;
    }
    int moved = 0;
    double slowest = first.count();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto stepBegin = std::chrono::steady_clock::now();
        moved += session.Step() ? 1 : 0;
        const std::chrono::duration<double> step = std::chrono::steady_clock::now() - stepBegin;
        slowest = std::max(slowest, step.count());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    if (moved != int(state.iterations())) state.SkipWithError("a step did not move the camera");
    // Mean step time in per cent of the 25 ms loop interval, the first step after loading on its
    // own and the slowest step of all, in milliseconds.
    state.counters["budget_pct"] = 100.0 * elapsed.count() / double(state.iterations()) / 0.025;
    state.counters["first_ms"] = 1000.0 * first.count();
    state.counters["slowest_ms"] = 1000.0 * slowest;
}

void BM_MouseStepSampleBuilding(benchmark::State& state) {
    // Walking east along the corridor from its west end, clear of the furniture and the tour path.
    velahost::ResetSession();
    std::string error;
    const bool loaded = velahost::LoadScene(NAVLENS_SCENE_DIR "/building.json", &error) == XEN_SUCCESS;
    Session session(loaded, error, DPoint3d{1500.0, 7800.0, kEye});
    RunSteps(state, session);
}

void BM_MouseStepLargeModel(benchmark::State& state) {
    const bool built = BuildLargeModel(750, 100000.0);
    Session session(built, "the generated model could not be built", DPoint3d{1000.0, 1000.0, kEye});
    RunSteps(state, session);
    state.counters["triangles"] = 750.0 * 750.0 * 2.0 + 24.0;
}

}  // namespace

BENCHMARK(BM_MouseStepSampleBuilding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseStepLargeModel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
