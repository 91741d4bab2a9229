// The capture module seam of the real libPtzlink.so: the library loaded with dlopen, the simulated
// capture camera named in PTZLINK_CAPTURE_BACKEND, and the capture camera of slot 30 steered
// through the exports while the module reports where it points.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/testing/SimCaptureModule.h"

namespace ptz::testing {
namespace {

class CaptureModuleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() / ("ptzlink-capture-" + std::to_string(random()));
        std::filesystem::create_directories(dir_ / "VN");
        std::ofstream(dir_ / "VN" / "Vireon.ini") << "[Ptzlink]\nTotal=1\nCameraDevice30=9\n";
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        ::unsetenv("PTZLINK_CAPTURE_BACKEND");
        std::filesystem::current_path(oldCwd_);
        std::filesystem::remove_all(dir_);
    }

    template <class F>
    F Export(void* library, const char* name) {
        return reinterpret_cast<F>(dlsym(library, name));
    }

    std::filesystem::path dir_, oldCwd_;
};

TEST_F(CaptureModuleTest, CaptureCameraOfTheModuleIsSteeredInSlot30) {
    ASSERT_EQ(::setenv("PTZLINK_CAPTURE_BACKEND", SIM_CAPTURE_MODULE, 1), 0);
    void* library = dlopen(PTZLINK_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using NoArgs = _CAMERA_RETURN (*)();
    using OneInt = _CAMERA_RETURN (*)(int);
    using Ability = int (*)();
    EXPECT_EQ(Export<OneInt>(library, "CameraInit")(0), CAMERA_NOT_READY);
    auto ability = Export<Ability>(library, "CameraGetAbility");
    for (int i = 0; i < 2000 && ability() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(ability(), 15) << "the capture camera never became ready";

    // The library loaded the module; the same path reaches its pose.
    void* module = dlopen(SIM_CAPTURE_MODULE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr) << "the library did not load the module";
    auto pose = reinterpret_cast<SimCapturePoseFunction>(dlsym(module, SIM_CAPTURE_POSE_ENTRY));
    ASSERT_NE(pose, nullptr);
    int pan = 0, tilt = 0, zoom = 0;
    pose(&pan, &tilt, &zoom);
    const int homePan = pan, homeTilt = tilt;

    // The shared result: CAMERA_NOT_READY until the first accepted command.
    Export<OneInt>(library, "CameraSelCam")(0);
    EXPECT_EQ(Export<NoArgs>(library, "CameraRight")(), CAMERA_OK);
    // The move repeats until stopped: wait for the first step, however slow the machine.
    for (int i = 0; i < 2000 && pan == homePan; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pose(&pan, &tilt, &zoom);
    }
    EXPECT_EQ(Export<NoArgs>(library, "CameraStop")(), CAMERA_OK);
    EXPECT_LT(pan, homePan) << "set A pans right towards smaller values";
    EXPECT_EQ(tilt, homeTilt);

    EXPECT_EQ(Export<NoArgs>(library, "CameraHome")(), CAMERA_OK);
    for (int i = 0; i < 2000 && pan != homePan; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pose(&pan, &tilt, &zoom);
    }
    EXPECT_EQ(pan, homePan);
    EXPECT_EQ(tilt, homeTilt);

    Export<NoArgs>(library, "CameraUninit")();
    EXPECT_EQ(dlclose(module), 0);
    EXPECT_EQ(dlclose(library), 0);
}

}  // namespace
}  // namespace ptz::testing
