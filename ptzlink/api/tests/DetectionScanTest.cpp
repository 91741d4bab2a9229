/*
 * Runs the detection scan against simulated cameras and checks the file it writes, the ports it
 * opens and the drivers left afterwards. Each test writes a configuration and plugs in cameras
 * first, then starts the scan through Init or directly through CameraDetect. Drivers log "Open",
 * their type code, "@" and the port, which lets the tests check the order of probing.
 */
#include "RegistryFixture.h"

namespace ptz::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(RegistryTest, ScanFillsAFileWithoutTotalAndInitReadsItBack) {
    // Slot 5 starts with a stale type that the scan must reset to 0, and the SpeedDome entry 7 for
    // slot 6 must be ignored because just 10 bypasses probing.
    WriteConfiguration(
        "; hand-made\r\n[Ptzlink]\r\nCameraDevice5=3\r\nDetectAll=0\r\n[SpeedDome]\r\nCameraDevice4=10\r\n"
        "CameraDevice6=7\r\n");
    cameras_.Plug(1, 2);
    cameras_.Plug(2, 1);
    cameras_.Plug(3, 4);  // found only with DetectAll
    cameras_.Plug(4, 2);  // named by SpeedDome: never probed
    cameras_.Plug(7, 3);
    cameras_.Plug(8, 5);  // found only with DetectAll
    cameras_.Plug(11, 9);
    cameras_.Plug(12, 10);  // type 10 is never probed for
    Init();

    // Four slots count as found: three by probing, and slot 4 through its SpeedDome entry.
    const std::map<int, int> expected = {{1, 2}, {2, 1}, {4, 10}, {7, 3}};
    for (int n = 1; n <= 30; ++n) {
        auto it = expected.find(n);
        EXPECT_EQ(Value("Ptzlink", "CameraDevice" + std::to_string(n)), it == expected.end() ? 0 : it->second)
            << "slot " << n;
    }
    EXPECT_EQ(Value("Ptzlink", "Total"), 4);
    const std::string text = ReadConfiguration();
    EXPECT_LT(text.find("CameraDevice30="), text.find("Total=")) << "Total is written last";
    // An rfind limited to position 0 is a "starts with" test: the comment, the key order and the
    // line ends must survive, with CameraDevice5 changed in place from 3 to 0.
    EXPECT_EQ(text.rfind("; hand-made\r\n[Ptzlink]\r\nCameraDevice5=0\r\nDetectAll=0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("[SpeedDome]\r\nCameraDevice4=10\r\nCameraDevice6=7\r\n"), std::string::npos);

    // Only the registry's own driver of type 10 opens port 4; the scan never probes it.
    for (const std::string& open : cameras_.LogOf("Open"))
        if (open.ends_with("@4")) {
            EXPECT_EQ(open, "Open10@4");
        }
    // Init reads back what the scan wrote.
    EXPECT_EQ(SlotTable().ConfiguredCount(), 4);
    // HasDriver counts slots from 0, so these are ports 1 and 7.
    EXPECT_TRUE(SlotTable().HasDriver(0));
    EXPECT_TRUE(SlotTable().HasDriver(6));
}

TEST_F(RegistryTest, ScanProbesInOrderAndDetectAllAddsTwoClasses) {
    struct Case {
        int detectAll;
        // Port 9 has no camera, so no class ends the probing early and the log shows the whole
        // order.
        Strings probesOfEmptyPort;
        int slot3, slot8;
    } cases[] = {
        {0, {"Open2@9", "Open1@9", "Open3@9"}, 0, 0},
        {1, {"Open2@9", "Open1@9", "Open4@9", "Open3@9", "Open5@9"}, 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detectAll);
        Configure({{1, 2}}, 0, "DetectAll=" + std::to_string(c.detectAll) + "\r\n");
        cameras_.Plug(3, 4);
        cameras_.Plug(8, 5);
        cameras_.ClearLog();
        CameraDetect();
        Strings probes;
        // The "@" in the suffix keeps ports 19 and 29 out of the match.
        for (const std::string& entry : cameras_.LogOf("Open"))
            if (entry.ends_with("@9")) probes.push_back(entry);
        EXPECT_EQ(probes, c.probesOfEmptyPort);
        EXPECT_EQ(Value("Ptzlink", "CameraDevice3"), c.slot3);
        EXPECT_EQ(Value("Ptzlink", "CameraDevice8"), c.slot8);
        // This test never calls Init, so a driver still alive here would be one the scan failed to
        // release.
        EXPECT_EQ(cameras_.LiveDrivers(), 0) << "every probe driver is destroyed";
    }
}

TEST_F(RegistryTest, ZeroTotalMakesInitScanOverHandMadeEntries) {
    // Both entries are wrong on purpose: nothing answers on port 1, and port 2 holds type 1
    // instead of 2.
    Configure({{1, 5}, {2, 2}}, 0);
    cameras_.Plug(2, 1);
    Init();
    EXPECT_EQ(Value("Ptzlink", "CameraDevice1"), 0);
    EXPECT_EQ(Value("Ptzlink", "CameraDevice2"), 1);
    EXPECT_EQ(Value("Ptzlink", "Total"), 1);
    EXPECT_EQ(SlotTable().TypeCodeOf(1), 1);
}

TEST_F(RegistryTest, DetectCannotOpenPortsThatTheRegistryHolds) {
    // A Total of 3 lets Init open the listed ports without scanning. The later scan then gets
    // PortFailed on ports 1 and 3 and records 0, although cameras are plugged in there.
    Configure({{1, 2}, {2, 1}, {3, 1}}, 3, "[SpeedDome]\r\nCameraDevice2=10\r\n");
    cameras_.Plug(1, 2);
    cameras_.Plug(2, 1);
    cameras_.Plug(3, 1);
    cameras_.Plug(5, 2);
    Init();
    // Without a held port the zeros expected below would prove nothing, so the test stops here if
    // Init did not open it.
    ASSERT_TRUE(cameras_.PortHeld(1));
    EXPECT_EQ(CameraDetect(), CAMERA_OK);
    EXPECT_EQ(Value("Ptzlink", "CameraDevice1"), 0);
    // The SpeedDome entry is recorded without opening the port, so it does not matter that the
    // registry holds it.
    EXPECT_EQ(Value("Ptzlink", "CameraDevice2"), 10);
    EXPECT_EQ(Value("Ptzlink", "CameraDevice3"), 0);
    EXPECT_EQ(Value("Ptzlink", "CameraDevice5"), 2);
    // Slots 2 and 5 make up the total.
    EXPECT_EQ(Value("Ptzlink", "Total"), 2);
    // The registry's own drivers are untouched.
    EXPECT_TRUE(SlotTable().HasDriver(0));
    // The refused selection must leave the current camera usable, which the CameraLeft call
    // confirms.
    EXPECT_EQ(CameraSelCam(0), CAMERA_NOT_READY);
    EXPECT_EQ(CameraLeft(), CAMERA_OK);
}

}  // namespace
}  // namespace ptz::testing
