// One mouse step of the navigation engine with collision and eye height on, timed from the cursor
// event to the moved camera: the forward probe at knee height, the floor and ceiling probes, and
// the move. Continuous navigation runs one such step per 25 ms loop interval, so a step must take
// well under 25 ms; the counter budget_pct reports the mean step time in per cent of it.
//
// Scenes: the sample building (a few hundred triangles) and a generated model: the building's
// walls over a terrain mesh of 1 125 000 triangles that the probes have to search.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "camera/Camera.h"
#include "frame/NavInfo.h"
#include "navigation/CameraNavigation.h"
#include "velahost/HostSession.h"
#include "velahost/VelaHost.h"

namespace {

constexpr int kView = 2;
constexpr double kEye = 1727.2;

// A rolling terrain of cells x cells squares (two triangles each) over size x size design units,
// with a 3 m high wall across it at x = 0.8 size.
std::string WriteLargeScene(const std::filesystem::path& dir, int cells, double size) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path obj = dir / "terrain.obj";
    {
        std::FILE* f = std::fopen(obj.c_str(), "w");
        const double step = size / cells;
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                const double x = i * step, y = j * step;
                std::fprintf(f, "v %.1f %.1f %.1f\n", x, y,
                             40.0 * std::sin(x * 0.002) * std::cos(y * 0.0015));
            }
        const int row = cells + 1;
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const int a = j * row + i + 1, b = a + 1, c = a + row, d = c + 1;
                std::fprintf(f, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
            }
        std::fclose(f);
    }
    const std::filesystem::path scene = dir / "large.json";
    std::ofstream(scene)
        << "{\"units\": {\"uorPerMeter\": 1000.0, \"metric\": true}, \"elements\": [\n"
        << "{\"type\": \"obj\", \"name\": \"terrain\", \"file\": \"terrain.obj\"},\n"
        << "{\"type\": \"box\", \"name\": \"wall\", \"min\": [" << 0.8 * size << ", 0, -100], "
        << "\"max\": [" << 0.8 * size + 200 << ", " << size << ", 3000]},\n"
        << "{\"type\": \"box\", \"name\": \"roof\", \"min\": [0, 0, 2900], \"max\": [" << size << ", " << size
        << ", 3000]}],\n"
        << "\"views\": [{\"view\": 2, \"camera\": true, \"eye\": [1000, 1000, 1727.2], "
        << "\"target\": [6000, 1000, 1727.2], \"lensAngle\": 70, \"front\": 100, \"back\": 200000}]}\n";
    return scene.string();
}

class Session {
  public:
    // Loads the scene and puts the camera of view 2 at eye looking along +x.
    Session(const std::string& scene, const DPoint3d& eye) {
        velahost::ResetSession();
        std::string error;
        ok_ = velahost::LoadScene(scene, &error) == XEN_SUCCESS;
        if (!ok_) {
            error_ = error;
            return;
        }
        navInfo = NavInfo();
        navInfo.eyeHeight = kEye;
        navInfo.collision = true;
        navInfo.height = true;
        navInfo.continuous = false;
        const DPoint3d target{eye.x + 5000.0, eye.y, eye.z};
        const DVec3d up{0.0, 0.0, 1.0};
        xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, nullptr, nullptr, nullptr, kView);
        activeCamera.Reset();
        navigationEditor.camera = &activeCamera;
        navigationEditor.settings = &navInfo;
        ok_ = activeCamera.ReadFromView(kView) == 0;
        start_.CopyFrom(activeCamera);
        ScreenRect rect{};
        xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(kView));
        navigationEditor.anchor = DPoint3d{double(rect.left + 200), double(rect.top + 150), 0.0};
        const DPoint3d cursor{double(rect.left + 200), double(rect.top + 110), 0.0};  // 40 pixels up
        event_.Init(&cursor, &cursor, &cursor, IViewManager::GetManager().GetViewport(kView), 0, 400, 0);
    }
    // One step from the start camera; true when the camera moved.
    bool Step() {
        activeCamera.CopyFrom(start_);
        velahost::Advance(100);
        const bool stepped = navigationEditor.MouseStep(Walk, event_);
        return stepped && activeCamera.eye.x != start_.eye.x;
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
    session.Step();  // the host builds its locate index on the first probe
    int moved = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) moved += session.Step() ? 1 : 0;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    if (moved != int(state.iterations())) state.SkipWithError("a step did not move the camera");
    // Mean step time in per cent of the 25 ms loop interval.
    state.counters["budget_pct"] = 100.0 * elapsed.count() / double(state.iterations()) / 0.025;
}

void BM_MouseStepSampleBuilding(benchmark::State& state) {
    // Walking east along the corridor from its west end, clear of the furniture and the tour path.
    Session session(NAVLENS_SCENE_DIR "/building.json", DPoint3d{1500.0, 7800.0, kEye});
    RunSteps(state, session);
}

void BM_MouseStepLargeModel(benchmark::State& state) {
    static const std::string scene =
        WriteLargeScene(std::filesystem::temp_directory_path() / "navlens_bench", 750, 100000.0);
    Session session(scene, DPoint3d{1000.0, 1000.0, kEye});
    RunSteps(state, session);
    state.counters["triangles"] = 750.0 * 750.0 * 2.0 + 24.0;
}

}  // namespace

BENCHMARK(BM_MouseStepSampleBuilding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseStepLargeModel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
