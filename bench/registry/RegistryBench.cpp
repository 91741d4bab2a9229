// Costs on the application's side of the registry: a forwarding export, a posting to a worker-thread
// driver, one integer read of a full configuration text, and CameraInit on a large configuration file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Ptzlink.h"
#include "ptzlink/api/DriverFactory.h"
#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/WorkerThreadDriver.h"
#include "ptzlink/platform/IniText.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/Seams.h"

namespace ptz {
namespace {

class AnsweringDriver final : public CameraDriver {
  public:
    int Open(int) override { return DriverState::Ready; }
    bool Left() override { return true; }
};

class SinkDriver final : public WorkerThreadDriver {
  public:
    SinkDriver() : WorkerThreadDriver({DriverCommand::Left}) {}
    ~SinkDriver() override { StopWorker(); }

  protected:
    int OpenChannel(int) override { return 0; }
    void CloseChannel() override {}
    bool IsChannelOpen() override { return false; }
    int FirstExchange() override { return 0; }
    int ReadyAbility() override { return 1; }
};

// CameraLeft on a current camera whose driver answers at once.
void BM_ForwardingExport(benchmark::State& state) {
    std::random_device random;
    const auto dir = std::filesystem::temp_directory_path() / ("ptzlink-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir / "VN");
    std::ofstream(dir / "VN" / "Vireon.ini") << "[Ptzlink]\nTotal=1\nCameraDevice1=2\n";
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    testing::FakeClock clock;
    testing::ClockScope scope(clock);
    const DriverFactoryFunction factory = [](int, int) { return std::make_unique<AnsweringDriver>(); };
    testing::DriverFactoryScope factoryScope(&factory);
    CameraInit(0);
    for (auto _ : state) benchmark::DoNotOptimize(CameraLeft());
    CameraUninit();
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ForwardingExport);

// A posting to a worker-thread driver (the worker carries out the latest command meanwhile).
void BM_PostToWorker(benchmark::State& state) {
    SinkDriver driver;
    driver.Open(1);
    while (driver.GetState() != DriverState::Ready) {
    }
    for (auto _ : state) benchmark::DoNotOptimize(driver.Left());
}
BENCHMARK(BM_PostToWorker);

// One GetPrivateProfileInt-style read of the last key of a file with every slot key.
void BM_IniGetInt(benchmark::State& state) {
    std::string text = "; cameras\r\n[Ptzlink]\r\nTotal=30\r\nDetectAll=0\r\n";
    for (int i = 1; i <= 30; ++i)
        text += "CameraDevice" + std::to_string(i) + "=" + std::to_string(i % 6) + "\r\n";
    text += "[SpeedDome]\r\nCameraDevice4=10\r\n";
    for (auto _ : state) benchmark::DoNotOptimize(ini::GetInt(text, "Ptzlink", "CameraDevice30", 0));
}
BENCHMARK(BM_IniGetInt);

// CameraInit and CameraUninit with a 3.6 MB configuration file (a long notes section before the
// cameras' keys) and 30 configured slots whose drivers answer at once; the start-up sleep is taken
// by a fake clock.
void BM_InitOnLargeConfiguration(benchmark::State& state) {
    std::random_device random;
    const auto dir = std::filesystem::temp_directory_path() / ("ptzlink-bench-" + std::to_string(random()));
    std::filesystem::create_directories(dir / "VN");
    {
        std::ofstream out(dir / "VN" / "Vireon.ini", std::ios::binary);
        out << "[Notes]\r\n";
        for (int i = 0; i < 90000; ++i) out << "Line" << i << "=kept by the site's own tools\r\n";
        out << "[Ptzlink]\r\nTotal=30\r\n";
        for (int i = 1; i <= 30; ++i) out << "CameraDevice" << i << "=2\r\n";
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir / "VN" / "Vireon.ini"));
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    testing::FakeClock clock;
    testing::ClockScope scope(clock);
    const DriverFactoryFunction factory = [](int, int) { return std::make_unique<AnsweringDriver>(); };
    testing::DriverFactoryScope factoryScope(&factory);
    for (auto _ : state) {
        CameraInit(0);
        CameraUninit();
    }
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InitOnLargeConfiguration)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ptz
