// The simulators on their own: each catalogued model answers its identification as the real
// camera does, the faults change the answers as named, every byte is recorded, and the link that
// names a camera's device is made where it is asked for without destroying anything.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/serial/BlockingProfile.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace camsim {
namespace {

using namespace std::chrono_literals;

// Sends a frame to a camera and returns what came back within the time-outs.
Bytes Ask(ptz::BlockingProfile& channel, const Bytes& frame, size_t max = 16) {
    EXPECT_TRUE(channel.Write(frame.data(), frame.size()));
    Bytes answer(max);
    size_t n = max;
    EXPECT_TRUE(channel.Read(answer.data(), &n));
    answer.resize(n);
    return answer;
}

const Bytes kVersion{0x81, 0x09, 0x00, 0x02, 0xFF};
const Bytes kCanonModel{0xFF, 0x30, 0x30, 0x00, 0x87, 0xEF};

TEST(Simulators, EveryModelIdentifiesItself) {
    WorkFolder folder;
    // The Canon and VISCA-family models; the other families have identification tests of their own.
    std::vector<ModelInfo> models;
    for (const auto& m : Models())
        if (m.typeCode >= 1 && m.typeCode <= 3) models.push_back(m);
    ASSERT_EQ(models.size(), 11u);
    for (const auto& m : models) {
        SCOPED_TRACE(m.name);
        auto camera = MakeCamera(m.name);
        ASSERT_TRUE(camera && camera->Start());
        folder.MapPort(1, camera->Path());
        ptz::BlockingProfile channel;
        // A generous wait for the answer (a loaded machine may be slow to run the simulator); the
        // answer ends when no byte follows for a while (the simulator writes it at once).
        ASSERT_EQ(channel.OpenPort(1, ptz::SerialTimeouts{200, 0, 5000, 0, 5000}), 0);
        if (m.typeCode == 2) {
            Bytes answer = Ask(channel, kCanonModel, 20);
            ASSERT_GE(answer.size(), 11u);
            EXPECT_EQ(answer[0], 0xFE);
            EXPECT_EQ(answer.back(), 0xEF);
            const std::string name(answer.begin() + 5, answer.begin() + 10);
            EXPECT_EQ(name, m.name == "vc-c4" ? "VC-C4" : m.name == "vc-c50ir" ? "C50iR" : "C50i ");
        } else {
            Bytes answer = Ask(channel, kVersion, 12);
            ASSERT_EQ(answer.size(), 10u);
            char code[16];
            std::snprintf(code, sizeof(code), "visca-%02x%02x-%02x%02x", answer[2], answer[3], answer[4],
                          answer[5]);
            EXPECT_EQ(code, m.name);
        }
    }
    EXPECT_EQ(MakeCamera("no-such-camera"), nullptr);
}

TEST(Simulators, FaultsChangeTheAnswersAndEveryByteIsRecorded) {
    WorkFolder folder;
    auto camera = MakeCamera("visca-0001-0439");
    ASSERT_TRUE(camera && camera->Start());
    folder.MapPort(1, camera->Path());
    ptz::BlockingProfile channel;
    // An answer is awaited for a second; a late one comes after 1.5 seconds, so it cannot be in
    // time however slow the machine is, while one on time has plenty of room.
    ASSERT_EQ(channel.OpenPort(1, ptz::SerialTimeouts{200, 0, 1000, 0, 1000}), 0);
    struct Case {
        Fault fault;
        size_t length;  // of the answer to the version inquiry
        bool wellFormed;
    } cases[] = {{Fault::kNone, 10, true},    {Fault::kSilent, 0, false},     {Fault::kGarbage, 10, false},
                 {Fault::kPartial, 5, false}, {Fault::kWrongModel, 10, true}, {Fault::kLate, 0, false}};
    for (const auto& c : cases) {
        camera->SetFault(c.fault, 1500);
        Bytes answer = Ask(channel, kVersion, 12);
        EXPECT_EQ(answer.size(), c.length) << static_cast<int>(c.fault);
        EXPECT_EQ(!answer.empty() && answer[0] == 0x90 && answer.back() == 0xFF, c.wellFormed);
        if (c.fault == Fault::kWrongModel) {
            EXPECT_EQ(answer[5], 0x03);
        }
        if (c.fault != Fault::kLate) channel.DrainInput();  // the late answer is awaited below
    }
    // The late answer comes after all: wait for it (at most 10 s) so that it is out of the way.
    Bytes late;
    for (auto end = std::chrono::steady_clock::now() + 10s;
         late.size() < 10 && std::chrono::steady_clock::now() < end;) {
        Bytes part(10 - late.size());
        size_t n = part.size();
        channel.Read(part.data(), &n);
        late.insert(late.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_EQ(late.size(), 10u);
    channel.DrainInput();
    camera->SetFault(Fault::kNone);
    camera->ClearFrames();
    const Bytes noise{0x01, 0x02, 0x03};
    ASSERT_TRUE(channel.Write(noise.data(), noise.size()));
    Ask(channel, {0x81, 0x01, 0x04, 0x07, 0x24, 0xFF}, 6);
    auto bytes = camera->ReceivedBytes();
    ASSERT_EQ(bytes.size(), 9u);
    EXPECT_EQ(bytes[0].byte, 0x01);
    for (size_t i = 1; i < bytes.size(); ++i) EXPECT_LE(bytes[i - 1].time, bytes[i].time);
    // The noise ran into the frame, which the camera then could not read.
    ASSERT_EQ(camera->Frames().size(), 1u);
    EXPECT_EQ(camera->Frames()[0].bytes.size(), 9u);

    camera->SetFault(Fault::kVanish);
    Bytes none(6);
    size_t n = none.size();
    ASSERT_TRUE(channel.Write(kVersion.data(), kVersion.size()));
    EXPECT_FALSE(channel.Read(none.data(), &n));  // the device has hung up
}

TEST(Simulators, AWindowOfFramesIsKeptButEveryFrameCounted) {
    WorkFolder folder;
    auto camera = MakeCamera("visca-0001-0439");
    ASSERT_TRUE(camera && camera->Start());
    camera->KeepRecentFrames(4);
    folder.MapPort(1, camera->Path());
    ptz::BlockingProfile channel;
    ASSERT_EQ(channel.OpenPort(1, ptz::SerialTimeouts{200, 0, 5000, 0, 5000}), 0);
    camera->ClearFrames();
    // Distinct stop frames (the speed bytes count up) so the kept ones can be told apart.
    const int sent = 30;
    for (int i = 0; i < sent; ++i) {
        const Bytes stop{0x81, 0x01, 0x06, 0x01, static_cast<uint8_t>(i), 0x01, 0x03, 0x03, 0xFF};
        ASSERT_TRUE(channel.Write(stop.data(), stop.size()));
    }
    for (auto end = std::chrono::steady_clock::now() + 10s;
         camera->FramesReceived() < static_cast<size_t>(sent) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(camera->FramesReceived(), static_cast<size_t>(sent));
    const std::vector<ReceivedFrame> kept = camera->Frames();
    ASSERT_GE(kept.size(), 4u);
    EXPECT_LT(kept.size(), 8u);
    EXPECT_EQ(kept.back().bytes[4], sent - 1);  // the latest frames stay
    EXPECT_LT(camera->ReceivedBytes().size(), 2u * 4 * 16);
}

TEST(Simulators, TheLinkIsMadeInNewFoldersAndReplacesOnlyALink) {
    namespace fs = std::filesystem;
    WorkFolder folder;
    auto first = MakeCamera("xor-head");
    auto second = MakeCamera("xor-head");
    ASSERT_TRUE(first && first->Start() && second && second->Start());

    // Folders that do not exist yet are made on the way.
    const std::string link = folder.path() + "/demo/ports/head";
    std::string why;
    ASSERT_TRUE(first->Link(link, &why)) << why;
    EXPECT_EQ(fs::read_symlink(link), first->Path());
    // A link of an earlier run is replaced.
    ASSERT_TRUE(second->Link(link, &why)) << why;
    EXPECT_EQ(fs::read_symlink(link), second->Path());

    // A file or a folder in the way is kept, and the reason is given.
    const std::string file = folder.path() + "/notes.txt";
    std::ofstream(file) << "keep me\n";
    EXPECT_FALSE(first->Link(file, &why));
    EXPECT_EQ(why, "a file that is not a symbolic link is in the way");
    std::ifstream kept(file);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
    EXPECT_FALSE(first->Link(folder.path() + "/demo", &why));
    EXPECT_TRUE(fs::is_directory(folder.path() + "/demo/ports"));
    // A folder that cannot be made: its parent is a file.
    EXPECT_FALSE(first->Link(file + "/head", &why));
    EXPECT_NE(why.find("cannot create the folder " + file), std::string::npos) << why;
}

}  // namespace
}  // namespace camsim
