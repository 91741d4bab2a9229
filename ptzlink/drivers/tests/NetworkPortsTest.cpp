// Cameras behind network port entries, through the exported functions: every family over raw TCP
// with the bytes it sends on a pseudo-terminal; a camera whose server resets the connection, or
// whose datagrams are refused, replaced by the refresh and steered again when it is back; and a
// VISCA camera over VISCA over IP with datagrams lost, duplicated, delayed and reordered, a
// sequence error, and a camera that restarts. The drivers' pauses run on a fake clock that a ticker
// moves on with real time; the test moves it by a whole refresh period at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/api/CameraSlotTable.h"
#include "ptzlink/drivers/tests/SimulatorWire.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/Seams.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;
using camsim::NetworkKind;
using testing::AsWire;
using testing::Wire;

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool SteersTo(camsim::SimulatedCamera& camera) {
    return Eventually([&] {
        if (CameraGetAbility() == 0) return false;
        camera.ClearFrames();
        CameraLeft();
        return !camera.WaitForFrames(1, 100ms).empty();
    });
}

struct Family {
    const char* model;
    int typeCode;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.model;
}

std::string NameOf(const Family& family) {
    std::string name = family.model;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

class NetworkFixture {
  protected:
    ~NetworkFixture() {
        CameraUninit();
        stop_ = true;
        ticker_.join();
    }
    void Configure(int slot, int type) {
        folder_.Set("Ptzlink", "CameraDevice" + std::to_string(slot), std::to_string(type));
    }
    std::unique_ptr<camsim::SimulatedCamera> Serve(const std::string& model, NetworkKind kind,
                                                   uint16_t port = 0) {
        auto camera = camsim::MakeCamera(model);
        EXPECT_TRUE(camera->Start(camsim::MakeNetworkLink(kind, port))) << model;
        return camera;
    }

    ptz::testing::FakeClock clock_;
    ptz::testing::ClockScope clockScope_{clock_};
    std::atomic<bool> stop_{false};
    std::thread ticker_{[this] {
        while (!stop_) {
            clock_.Advance(1);
            std::this_thread::sleep_for(1ms);
        }
    }};
    camsim::WorkFolder folder_;
};

// --- Every family over raw TCP ----------------------------------------------------------------

class RawTcpTest : public NetworkFixture, public ::testing::TestWithParam<Family> {};

// The opening handshake and a fixed run of commands give the same frames on a pseudo-terminal
// (slot 1) and on a TCP connection to a serial-device server (slot 2).
TEST_P(RawTcpTest, SendsThePseudoTerminalsBytes) {
    const Family family = GetParam();
    auto serial = camsim::MakeCamera(family.model);
    ASSERT_TRUE(serial->Start());
    auto network = Serve(family.model, NetworkKind::kTcp);
    folder_.MapPort(1, serial->Path());
    folder_.MapPort(2, network->Path());
    ASSERT_EQ(network->Path().rfind("tcp://127.0.0.1:", 0), 0u) << network->Path();
    Configure(1, family.typeCode);
    Configure(2, family.typeCode);
    folder_.Set("Ptzlink", "Total", "2");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);

    camsim::SimulatedCamera* cameras[] = {serial.get(), network.get()};
    Wire wires[2];
    for (int ordinal = 0; ordinal < 2; ++ordinal) {
        camsim::SimulatedCamera& camera = *cameras[ordinal];
        CameraSelCam(ordinal);
        ASSERT_TRUE(Eventually([] { return CameraGetAbility() != 0; })) << "ordinal " << ordinal;
        camera.WaitForQuiet(150ms, 3s);
        int pan = 0, tilt = 0;
        unsigned short zoom = 0;
        // One command at a time, each on the wire before the next is posted.
        const std::function<void()> steps[] = {
            [] { CameraSetPos(0x1234, 0x0010, 0x200); },
            [&] { CameraGetPos(&pan, &tilt, &zoom); },
            [] { CameraZoomIn(); },
            [] { CameraZoomStop(); },
            [] { CameraHome(); },
            [] { CameraStop(); },
        };
        for (const auto& step : steps) {
            const size_t before = camera.Frames().size();
            step();
            camera.WaitForFrames(before + 1, 3s);
            camera.WaitForQuiet(150ms, 3s);
        }
        wires[ordinal] = AsWire(camera.Frames());
    }
    EXPECT_FALSE(wires[0].empty());
    EXPECT_EQ(wires[1], wires[0]);
}

const Family kFamilies[] = {{"vc-c4", 2},    {"visca-0001-0402", 1}, {"visca-0005-0501", 3},
                            {"xor-head", 4}, {"star-2b", 5},         {"pelco-d", 10}};
INSTANTIATE_TEST_SUITE_P(EverySerialFamily, RawTcpTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return NameOf(info.param); });

// --- Lost connections and the refresh ---------------------------------------------------------

struct LossCase {
    Family family;
    NetworkKind kind;
};

void PrintTo(const LossCase& c, std::ostream* out) {
    *out << c.family.model;
}

std::string LossCaseName(const LossCase& c) {
    const char* kinds[] = {"tcp", "udp", "visca_ip"};
    return NameOf(c.family) + "_" + kinds[static_cast<int>(c.kind)];
}

class NetworkReconnectTest : public NetworkFixture, public ::testing::TestWithParam<LossCase> {};

// The camera goes (its server closes the connection, or its datagrams are refused) while the user
// keeps steering; one refresh period later, with the camera back on the same port, the refresh has
// replaced the lost driver and the exports steer it again.
TEST_P(NetworkReconnectTest, AReturningCameraIsSteerableAfterOneRefreshPeriod) {
    const LossCase c = GetParam();
    auto first = Serve(c.family.model, c.kind);
    const uint16_t port = camsim::PortOf(first->Path());
    folder_.MapPort(1, first->Path());
    Configure(1, c.family.typeCode);
    folder_.Set("Ptzlink", "Total", "1");
    ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
    ASSERT_TRUE(SteersTo(*first));
    const std::shared_ptr<CameraDriver> driver = SlotTable().Current();
    EXPECT_EQ(CameraRefresh(), CAMERA_OK);
    EXPECT_EQ(SlotTable().Current(), driver) << "a refresh leaves a camera that is there alone";

    first->Stop();
    for (int i = 0; i < 4; ++i) {  // the user goes on steering meanwhile
        CameraLeft();
        std::this_thread::sleep_for(100ms);
    }
    first->Start(camsim::MakeNetworkLink(c.kind, port));  // back on the same port, freshly started
    clock_.Advance(CameraSlotTable::kRefreshPeriodMs);
    EXPECT_TRUE(SteersTo(*first));
    EXPECT_NE(SlotTable().Current(), driver);
    if (c.kind == NetworkKind::kViscaIp) {
        EXPECT_GE(dynamic_cast<camsim::DatagramLink&>(*first->link()).Resets(), 1)
            << "the new connection resets the sequence number";
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, NetworkReconnectTest,
                         ::testing::Values(LossCase{{"vc-c4", 2}, NetworkKind::kTcp},
                                           LossCase{{"visca-0001-0402", 1}, NetworkKind::kTcp},
                                           LossCase{{"xor-head", 4}, NetworkKind::kTcp},
                                           LossCase{{"star-2b", 5}, NetworkKind::kTcp},
                                           LossCase{{"pelco-d", 10}, NetworkKind::kTcp},
                                           LossCase{{"xor-head", 4}, NetworkKind::kUdp},
                                           LossCase{{"visca-0001-0402", 1}, NetworkKind::kViscaIp},
                                           LossCase{{"visca-0005-0501", 3}, NetworkKind::kViscaIp}),
                         [](const auto& info) { return LossCaseName(info.param); });

// --- VISCA over IP with a lossy network ------------------------------------------------------

bool IsAbsolutePosition(const camsim::Bytes& frame) {
    return frame.size() >= 4 && frame[1] == 0x01 && frame[2] == 0x06 && frame[3] == 0x02;
}
bool IsPanTiltReply(const camsim::Bytes& datagram) {
    return datagram.size() == 8 + 11 && datagram[0] == 0x01 && datagram[1] == 0x11 && datagram[9] == 0x50;
}

class ViscaOverIpTest : public NetworkFixture, public ::testing::Test {
  protected:
    void SetUp() override {
        camera_ = Serve("visca-0001-0402", NetworkKind::kViscaIp);
        ASSERT_EQ(camera_->Path().rfind("visca-ip://127.0.0.1:", 0), 0u) << camera_->Path();
        folder_.MapPort(1, camera_->Path());
        Configure(1, 1);
        folder_.Set("Ptzlink", "Total", "1");
        ASSERT_EQ(CameraInit(0), CAMERA_NOT_READY);
        ASSERT_TRUE(Eventually([] { return CameraGetAbility() != 0; }));
        camera_->WaitForQuiet(150ms, 3s);
    }
    camsim::DatagramLink& link() { return dynamic_cast<camsim::DatagramLink&>(*camera_->link()); }
    void Place(int pan, int tilt, int zoom) {
        camsim::CameraState s = camera_->State();
        s.pan = pan;
        s.tilt = tilt;
        s.zoom = zoom;
        s.panDirection = s.tiltDirection = s.zoomDirection = 0;
        camera_->SetState(s);
    }
    // A position read: either the camera's true position or nothing (the sentinels stay).
    struct Read {
        int pan = -1, tilt = -1;
        unsigned short zoom = 0xFFFF;
    };
    Read GetPos() {
        Read r;
        CameraGetPos(&r.pan, &r.tilt, &r.zoom);
        return r;
    }
    // The first answered of a few reads: a reply that misses its read time-out on a loaded machine
    // gives nothing, never something else, so trying again is safe.
    Read Answered() {
        Read r;
        for (int i = 0; i < 10 && r.pan == -1; ++i) r = GetPos();
        return r;
    }
    size_t CountFrames(bool (*match)(const camsim::Bytes&)) {
        const auto frames = camera_->Frames();
        return static_cast<size_t>(std::count_if(
            frames.begin(), frames.end(), [&](const camsim::ReceivedFrame& f) { return match(f.bytes); }));
    }

    // Waits until the camera has received `count` absolute moves, and then for quiet.
    void AwaitMoves(size_t count) {
        Eventually([&] { return CountFrames(&IsAbsolutePosition) >= count; }, 5s);
        camera_->WaitForQuiet(150ms, 3s);
    }

    std::unique_ptr<camsim::SimulatedCamera> camera_;
};

TEST_F(ViscaOverIpTest, DuplicatedDatagramsCarryEachCommandOutOnce) {
    link().SetPlan([](bool, const camsim::Bytes&, uint64_t) {
        return camsim::DatagramFate{camsim::DatagramFate::kDuplicate};
    });
    camera_->ClearFrames();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(CameraSetPos(0x100 * (i + 1), 0x20, 0x300), CAMERA_OK);
        AwaitMoves(static_cast<size_t>(i) + 1);
        const Read r = Answered();
        EXPECT_EQ(r.pan, 0x100 * (i + 1)) << "move " << i;
        EXPECT_EQ(r.tilt, 0x20);
    }
    EXPECT_EQ(CountFrames(&IsAbsolutePosition), 5u);
}

TEST_F(ViscaOverIpTest, ALateReplyIsNeverTakenForTheCurrentOne) {
    Place(0x1111, 0x0111, 0x111);
    // The first pan/tilt answer comes long after the read has given up on it.
    std::atomic<int> held{0};
    link().SetPlan([&](bool toCamera, const camsim::Bytes& d, uint64_t) {
        if (!toCamera && IsPanTiltReply(d) && held++ == 0)
            return camsim::DatagramFate{camsim::DatagramFate::kDelay, 250};
        return camsim::DatagramFate{};
    });
    const Read first = GetPos();
    EXPECT_EQ(first.pan, -1) << "no answer in time";
    Place(0x2222, 0x0222, 0x222);
    std::this_thread::sleep_for(300ms);  // the late answer is on its way or here now
    const Read second = Answered();
    EXPECT_EQ(second.pan, 0x2222);
    EXPECT_EQ(second.tilt, 0x0222);
    EXPECT_EQ(second.zoom, 0x222);
    EXPECT_GE(held.load(), 2);
}

TEST_F(ViscaOverIpTest, LostAndReorderedDatagramsNeverGiveAWrongAnswer) {
    Place(0x3333, 0x0333, 0x333);
    camsim::DatagramFaults faults;
    faults.dropPercent = 10;
    faults.duplicatePercent = 10;
    faults.reorderPercent = 10;
    faults.seed = 7;
    link().SetFaults(faults);
    int answered = 0;
    for (int i = 0; i < 30; ++i) {
        const Read r = GetPos();
        if (r.pan != -1) {
            ++answered;
            EXPECT_EQ(r.pan, 0x3333) << "read " << i;
            EXPECT_EQ(r.tilt, 0x0333) << "read " << i;
        }
        if (r.zoom != 0xFFFF) {
            EXPECT_EQ(r.zoom, 0x333) << "read " << i;
        }
        if (r.pan == -1 && CameraGetAbility() == 0) {
            // Losses in a row look like a camera that has gone: the refresh connects anew.
            CameraRefresh();
            Eventually([] { return CameraGetAbility() != 0; }, 5s);
        }
    }
    EXPECT_GT(answered, 5);
    camera_->ClearFrames();
    link().SetPlan(nullptr);
    ASSERT_EQ(CameraSetPos(0x500, 0x50, 0x50), CAMERA_OK);
    AwaitMoves(1);
    EXPECT_EQ(CountFrames(&IsAbsolutePosition), 1u);
    EXPECT_EQ(Answered().pan, 0x500) << "the camera is still steered after the faults";
}

TEST_F(ViscaOverIpTest, ASequenceErrorResetsAndTheCommandIsCarriedOutOnce) {
    const int resetsBefore = link().Resets();
    EXPECT_GE(resetsBefore, 1) << "the port resets the sequence number when it opens";
    link().SetLastSequence(1000000);  // the camera counts beyond us (another controller used it)
    camera_->ClearFrames();
    ASSERT_EQ(CameraSetPos(0x0444, 0x0044, 0x044), CAMERA_OK);
    AwaitMoves(1);
    EXPECT_EQ(CountFrames(&IsAbsolutePosition), 1u);
    EXPECT_EQ(link().Resets(), resetsBefore + 1);
    EXPECT_EQ(Answered().pan, 0x0444);
}

}  // namespace
}  // namespace ptz
