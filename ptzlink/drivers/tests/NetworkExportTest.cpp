// Network cameras that do not work, through the exported functions of the shared library, beside
// one that does: a server that accepts and never answers, a port where nobody listens, a host name
// that does not resolve, a VISCA-over-IP camera that keeps silent. No export blocks beyond the
// families' reply time-outs (the bounds below are those time-outs with room for a loaded machine),
// and the working camera is steered as if the others were not there.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Ptzlink.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// A loopback port where nobody listens.
uint16_t FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t length = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

template <typename F>
Steady::duration Timed(F&& f) {
    const auto start = Steady::now();
    f();
    return Steady::now() - start;
}

TEST(NetworkExportTest, DeadNetworkCamerasBlockNoExportAndLeaveTheOthersWorking) {
    camsim::WorkFolder folder;
    std::vector<std::unique_ptr<camsim::SimulatedCamera>> cameras;
    auto serve = [&](const std::string& model, camsim::NetworkKind kind, camsim::Fault fault) {
        cameras.push_back(camsim::MakeCamera(model));
        EXPECT_TRUE(cameras.back()->Start(camsim::MakeNetworkLink(kind)));
        cameras.back()->SetFault(fault);
        return cameras.back()->Path();
    };
    const struct {
        std::string entry;
        int type;
    } slots[] = {
        {serve("visca-0001-0402", camsim::NetworkKind::kTcp, camsim::Fault::kSilent), 1},
        {serve("vc-c4", camsim::NetworkKind::kTcp, camsim::Fault::kSilent), 2},
        {"tcp://127.0.0.1:" + std::to_string(FreePort()), 4},
        {"udp://camera.invalid:4002", 5},
        {serve("visca-0001-0402", camsim::NetworkKind::kViscaIp, camsim::Fault::kSilent), 1},
        {serve("pelco-d", camsim::NetworkKind::kTcp, camsim::Fault::kSilent), 10},
        {serve("visca-0001-0439", camsim::NetworkKind::kViscaIp, camsim::Fault::kNone), 1},
    };
    const int count = static_cast<int>(std::size(slots));
    for (int n = 1; n <= 30; ++n) folder.MapPort(n, folder.path() + "/absent");
    for (int i = 0; i < count; ++i) {
        folder.MapPort(i + 1, slots[i].entry);
        folder.Set("Ptzlink", "CameraDevice" + std::to_string(i + 1), std::to_string(slots[i].type));
    }
    folder.Set("Ptzlink", "Total", std::to_string(count));

    // One second of CameraInit's own, then each dead camera's opening, bounded by its reply waits.
    const auto init = Timed([] { EXPECT_EQ(CameraInit(0), CAMERA_NOT_READY); });
    EXPECT_LT(init, 1s + count * 1500ms);

    const struct {
        const char* name;
        std::function<_CAMERA_RETURN()> call;
    } exports[] = {
        {"CameraLeft", [] { return CameraLeft(); }},
        {"CameraStop", [] { return CameraStop(); }},
        {"CameraZoomIn", [] { return CameraZoomIn(); }},
        {"CameraZoomStop", [] { return CameraZoomStop(); }},
        {"CameraStatus", [] { return CameraStatus(); }},
        {"CameraGetPos",
         [] {
             int pan = 0, tilt = 0;
             unsigned short zoom = 0;
             return CameraGetPos(&pan, &tilt, &zoom);
         }},
        {"CameraRefresh", [] { return CameraRefresh(); }},
    };
    for (int ordinal = 0; ordinal < count - 1; ++ordinal) {
        CameraSelCam(ordinal);
        for (const auto& e : exports) {
            const auto took = Timed([&] { e.call(); });
            EXPECT_LT(took, 2s) << e.name << " on camera " << ordinal << " (" << slots[ordinal].entry << ")";
        }
    }

    CameraSelCam(count - 1);  // the camera that answers
    const auto end = Steady::now() + 10s;
    while (CameraGetAbility() == 0 && Steady::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_NE(CameraGetAbility(), 0);
    EXPECT_EQ(CameraSetPos(0x0321, 0x0021, 0x021), CAMERA_OK);
    int pan = -1, tilt = -1;
    unsigned short zoom = 0;
    while (pan != 0x0321 && Steady::now() < end) {
        std::this_thread::sleep_for(20ms);
        CameraGetPos(&pan, &tilt, &zoom);
    }
    EXPECT_EQ(pan, 0x0321);
    EXPECT_EQ(tilt, 0x0021);
    CameraUninit();
}

}  // namespace
}  // namespace ptz
