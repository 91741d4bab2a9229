// Several cameras of one family behind one network address, each with its own camera address
// ("#N" on the port entry), as a VISCA daisy chain or heads on RS-485 behind a bridge: steered
// through the exported functions of the shared library, only the addressed camera moves, and a
// position read comes from the addressed camera.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Ptzlink.h"
#include "ptzlink/tools/camsim/CameraBus.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// Waits until pred holds or a few seconds passed.
template <typename F>
bool Eventually(F&& pred) {
    const auto end = Steady::now() + 5s;
    while (!pred()) {
        if (Steady::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

struct Chain {
    const char* model;
    int type;
    camsim::NetworkKind kind;
    int first, second;   // camera addresses on the bus
    bool readsPosition;  // the family reads positions back from the camera
};

class ChainedCamerasTest : public ::testing::TestWithParam<Chain> {};

TEST_P(ChainedCamerasTest, EachSlotSteersOnlyItsOwnCameraOnTheBus) {
    const Chain& c = GetParam();
    camsim::WorkFolder folder;
    camsim::CameraBus bus(camsim::MakeNetworkLink(c.kind));
    ASSERT_TRUE(bus.IsOpen());
    auto first = camsim::MakeCamera(c.model);
    auto second = camsim::MakeCamera(c.model);
    first->SetAddress(c.first, true);
    second->SetAddress(c.second, false);
    camsim::CameraState s = first->State();
    s.pan = 0x0100;
    first->SetState(s);
    s.pan = 0x0200;
    second->SetState(s);
    ASSERT_TRUE(first->Start(bus.Join()));
    ASSERT_TRUE(second->Start(bus.Join()));

    for (int n = 1; n <= 30; ++n) folder.MapPort(n, folder.path() + "/absent");
    // The second camera's slot comes first, so slot order and bus order differ.
    folder.MapPort(1, bus.Address() + "#" + std::to_string(c.second));
    folder.MapPort(2, bus.Address() + "#" + std::to_string(c.first));
    folder.Set("Ptzlink", "CameraDevice1", std::to_string(c.type));
    folder.Set("Ptzlink", "CameraDevice2", std::to_string(c.type));
    folder.Set("Ptzlink", "Total", "2");
    CameraInit(0);
    for (int ordinal : {0, 1}) {
        CameraSelCam(ordinal);
        ASSERT_TRUE(Eventually([] { return CameraGetAbility() != 0; })) << "camera " << ordinal;
    }

    if (c.readsPosition) {
        // Each slot reads its own camera's position.
        const struct { int ordinal, pan; } reads[] = {{0, 0x0200}, {1, 0x0100}};
        for (const auto& r : reads) {
            CameraSelCam(r.ordinal);
            int p = -1, t = -1;
            unsigned short z = 0;
            EXPECT_TRUE(Eventually([&] { return CameraGetPos(&p, &t, &z) == CAMERA_OK && p == r.pan; }))
                << "slot " << r.ordinal + 1 << " read pan " << p;
        }
    }

    CameraSelCam(0);  // the second camera on the bus
    EXPECT_EQ(CameraLeft(), CAMERA_OK);
    EXPECT_TRUE(Eventually([&] { return second->State().panDirection == -1; }));
    CameraSelCam(1);  // the first camera on the bus
    EXPECT_EQ(CameraUp(), CAMERA_OK);
    EXPECT_TRUE(Eventually([&] { return first->State().tiltDirection == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(first->State().panDirection, 0) << "the first camera took the second's move";
    EXPECT_EQ(second->State().tiltDirection, 0) << "the second camera took the first's move";
    CameraUninit();
    first->Stop();
    second->Stop();
}

// The detection scan probes each configured entry with its own address: both cameras of the chain
// are found, and an address that no camera on the chain has finds nothing, although the chain
// answers the broadcasts.
TEST(ChainedCamerasScanTest, TheScanFindsEachAddressedCameraOfAChain) {
    camsim::WorkFolder folder;
    camsim::CameraBus bus(camsim::MakeNetworkLink(camsim::NetworkKind::kTcp));
    ASSERT_TRUE(bus.IsOpen());
    auto first = camsim::MakeCamera("visca-0001-0402");
    auto second = camsim::MakeCamera("visca-0001-0402");
    first->SetAddress(1, true);
    second->SetAddress(2, false);
    ASSERT_TRUE(first->Start(bus.Join()));
    ASSERT_TRUE(second->Start(bus.Join()));
    for (int n = 1; n <= 30; ++n) folder.MapPort(n, folder.path() + "/absent");
    folder.MapPort(1, bus.Address() + "#2");
    folder.MapPort(2, bus.Address() + "#5");
    folder.MapPort(3, bus.Address() + "#1");
    CameraDetect();
    const std::string ini = folder.IniText();
    EXPECT_NE(ini.find("CameraDevice1=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CameraDevice2=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CameraDevice3=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Total=2"), std::string::npos) << ini;
    first->Stop();
    second->Stop();
}

INSTANTIATE_TEST_SUITE_P(Families, ChainedCamerasTest,
                         ::testing::Values(Chain{"visca-0001-0402", 1, camsim::NetworkKind::kTcp, 1, 2, true},
                                           Chain{"visca-0001-0402", 1, camsim::NetworkKind::kUdp, 3, 7, true},
                                           Chain{"pelco-d", 10, camsim::NetworkKind::kUdp, 1, 200, false},
                                           Chain{"xor-head", 4, camsim::NetworkKind::kTcp, 1, 2, true}),
                         [](const ::testing::TestParamInfo<Chain>& info) {
                             return std::string(info.param.type == 1    ? "Visca"
                                                : info.param.type == 10 ? "PelcoD"
                                                                        : "Xor") +
                                    (info.param.kind == camsim::NetworkKind::kTcp ? "OverTcp" : "OverUdp");
                         });

}  // namespace
}  // namespace ptz
