// Fixture for registry tests through the exported functions: a temporary current directory with a
// VN folder, the fake cameras behind the driver factory, and a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "FakeCameras.h"
#include "Ptzlink.h"
#include "ptzlink/api/CameraSlotTable.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/testing/Environment.h"
#include "ptzlink/testing/FakeClock.h"

namespace ptz::testing {

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() / ("ptzlink-registry-" + std::to_string(random()));
        ASSERT_TRUE(std::filesystem::create_directories(dir_ / "VN"));
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        env_.emplace(Environment::Parts{.clock = &clock_, .driverFactory = &factory_});
    }
    void TearDown() override {
        CameraUninit();
        env_.reset();
        std::filesystem::current_path(oldCwd_);
        std::filesystem::remove_all(dir_);
    }

    // Writes the configuration: "Total" (omitted when negative) and the given slot keys.
    void Configure(const std::map<int, int>& slots, int total = 1, const std::string& extra = "") {
        std::ostringstream text;
        text << "[Ptzlink]\r\n";
        if (total >= 0) text << "Total=" << total << "\r\n";
        for (auto [slot, code] : slots) text << "CameraDevice" << slot << "=" << code << "\r\n";
        text << extra;
        WriteConfiguration(text.str());
    }
    void WriteConfiguration(const std::string& text) {
        std::ofstream(dir_ / "VN" / "Vireon.ini", std::ios::binary) << text;
    }
    std::string ReadConfiguration() {
        std::ifstream in(dir_ / "VN" / "Vireon.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Value(const char* section, const std::string& key, int defaultValue = -99) {
        return static_cast<int>(ProfileGetInt(section, key.c_str(), defaultValue, ".\\VN\\Vireon.ini"));
    }

    // CameraInit, then waits until the refresh thread's first refresh is over.
    int Init(int option = 0) {
        const std::int64_t entries = clock_.WaitEntries();
        const int result = CameraInit(option);
        EXPECT_TRUE(clock_.AwaitWaitEntries(entries + 1));
        return result;
    }
    // Lets one refresh period pass and waits until its refresh is over.
    void NextRefresh() {
        const std::int64_t entries = clock_.WaitEntries();
        clock_.Advance(CameraSlotTable::kRefreshPeriodMs);
        EXPECT_TRUE(clock_.AwaitWaitEntries(entries + 1));
    }

    FakeClock clock_;
    FakeCameras cameras_;
    std::filesystem::path dir_;

  private:
    std::filesystem::path oldCwd_;
    const DriverFactoryFunction factory_ = cameras_.Factory();
    std::optional<Environment> env_;
};

}  // namespace ptz::testing
