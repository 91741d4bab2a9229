// The real ptzctl binary, with the real shared library, against simulated cameras on
// pseudo-terminals: scanning, listing, moving, the position round trip, the interactive mode fed
// from a pipe, the exit code and message of every error, and a stop from a second program.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/PelcoDDome.h"
#include "ptzlink/tools/camsim/StarFrameCamera.h"
#include "ptzlink/tools/camsim/WorkFolder.h"
#include "ptzlink/tools/camsim/XorHeadCamera.h"
#include "testing/process/RunProgram.h"

namespace {

using ::testing::HasSubstr;

using test_support::Outcome;

// Runs ptzctl with -C folder and the arguments, standard input from `input`.
Outcome Ptzctl(const camsim::WorkFolder& folder, std::vector<std::string> args,
               const std::string& input = "") {
    // The vector is taken by value, so the three leading words go into this call's own copy;
    // {"scan"} becomes the binary, -C, the folder, scan.
    args.insert(args.begin(), {PTZCTL_PATH, "-C", folder.path()});
    return test_support::RunProgram(folder.path(), std::move(args), input);
}

// A folder whose 30 ports lead nowhere unless a test maps one to a simulated camera.
class PtzctlTest : public ::testing::Test {
  protected:
    // Runs before each test. The loop comes first because it also covers port 2; mapping the head
    // before it would lose the head's path.
    void SetUp() override {
        for (int n = 1; n <= 30; ++n) folder_.MapPort(n, folder_.path() + "/absent" + std::to_string(n));
        ASSERT_TRUE(head_.Start());
        folder_.MapPort(2, head_.Path());
    }
    // Writes by hand the configuration that a scan would otherwise write. The slot is 2 but the
    // camera number is 0, since cameras are numbered over the configured slots. Tests that don't
    // call this start without a configuration.
    void ConfigureHeadInSlot2() {
        folder_.Set("Ptzlink", "Total", "1");
        folder_.Set("Ptzlink", "CameraDevice2", "4");
    }

    // Declared before the head, so the folder is destroyed after it.
    camsim::WorkFolder folder_;
    camsim::XorHeadCamera head_{"xor-head"};
};

// Camera numbers follow the slots in rising order: slots 2, 6 and 9 become cameras 0, 1 and 2, and
// -c takes that camera number, not the slot. Each Ptzctl call is a new process, so what the later
// commands know of the cameras comes from the configuration the scan left in the folder.
TEST_F(PtzctlTest, ScanFindsTheCamerasAndListShowsThem) {
    camsim::StarFrameCamera star("star-2b");
    ASSERT_TRUE(star.Start());
    folder_.MapPort(6, star.Path());
    folder_.Set("Ptzlink", "DetectAll", "1");
    // Slot 9 gets its type before the scan runs. The scan adds this dome to the two cameras that
    // it finds by asking, which makes Total=3.
    folder_.Set("SpeedDome", "CameraDevice9", "10");
    camsim::PelcoDDome dome("pelco-d");
    ASSERT_TRUE(dome.Start());
    folder_.MapPort(9, dome.Path());

    const Outcome scan = Ptzctl(folder_, {"scan"});
    ASSERT_EQ(scan.code, 0) << scan.err;
    EXPECT_THAT(scan.out, HasSubstr("3 cameras configured (Total=3)"));
    EXPECT_THAT(scan.out, HasSubstr("camera 0  slot 2  COM2  type 4  XOR frame"));
    EXPECT_THAT(scan.out, HasSubstr("camera 1  slot 6  COM6  type 5  asterisk frame"));
    EXPECT_THAT(scan.out, HasSubstr("camera 2  slot 9  COM9  type 10 Pelco-D"));
    EXPECT_TRUE(dome.Frames().empty()) << "a dome named in [SpeedDome] is not probed";

    const Outcome list = Ptzctl(folder_, {"list"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_THAT(list.out, HasSubstr("XOR frame       ready, ability 15"));
    EXPECT_THAT(list.out, HasSubstr("asterisk frame  ready, ability 3"));
    EXPECT_THAT(list.out, HasSubstr("Pelco-D         ready, ability 79"));

    // The dome keeps presets 1 to 20 through getpos and setpos.
    const Outcome store = Ptzctl(folder_, {"-c", "2", "getpos", "--preset", "5"});
    ASSERT_EQ(store.code, 0) << store.err;
    EXPECT_EQ(store.out, "stored preset 5\n");
    // Looks into the simulated dome itself, because the printed line alone would not prove that
    // the preset was stored there.
    EXPECT_EQ(dome.Presets().count(5), 1u);
    // A preset number alone is what a dome's setpos takes.
    dome.ClearFrames();
    const Outcome recall = Ptzctl(folder_, {"-c", "2", "setpos", "5"});
    ASSERT_EQ(recall.code, 0) << recall.err;
    EXPECT_EQ(recall.out, "recalled preset 5\n");
    // A recall of preset 5 adds 1 and a recall of another preset adds 100, so the sum is 1 only
    // for a single, correct recall. One recall of 5 and one of 6 would give 101. Frames that don't
    // decode, or that carry another command, add nothing.
    int recalls = 0;
    for (const auto& frame : dome.Frames()) {
        camsim::PelcoDCommand command;
        if (camsim::DecodePelcoD(frame.bytes.data(), frame.bytes.size(), &command) &&
            command.command2 == 0x07)
            recalls += command.data2 == 5 ? 1 : 100;
    }
    EXPECT_EQ(recalls, 1) << "one recall of preset 5 on the wire";
    // 21 is one past the dome's last preset. All three numbers are given, so the arguments pass
    // the check that ends in exit code 2, and the refusal shows as code 1.
    const Outcome outOfRange = Ptzctl(folder_, {"-c", "2", "setpos", "21", "0", "0"});
    EXPECT_EQ(outOfRange.code, 1);
    EXPECT_THAT(outOfRange.err, HasSubstr("refused"));
    // Other cameras need the whole position, and say which part is missing.
    const Outcome panOnly = Ptzctl(folder_, {"setpos", "5"});
    // Without -c the command goes to camera 0, the XOR head, where a single number is an
    // incomplete position and so a usage error.
    EXPECT_EQ(panOnly.code, 2);
    EXPECT_THAT(panOnly.err, HasSubstr("setpos: give the tilt and the zoom too (a preset number alone is "
                                       "for a Pelco-D dome)"));
    const Outcome noZoom = Ptzctl(folder_, {"setpos", "5", "6"});
    EXPECT_EQ(noZoom.code, 2);
    EXPECT_THAT(noZoom.err, HasSubstr("setpos: give the zoom too"));
}

// Setting and reading are separate processes, so the position that getpos prints has to come from
// the camera. 4660 is 0x1234, whose two bytes differ: swapped, they would read as 13330. The check
// of the head's own state catches a swap that setting and reading have in common.
TEST_F(PtzctlTest, PositionRoundTripAndATimedMove) {
    ConfigureHeadInSlot2();
    const Outcome set = Ptzctl(folder_, {"setpos", "4660", "16", "512"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(head_.State().pan, 4660);
    const Outcome get = Ptzctl(folder_, {"getpos"});
    ASSERT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "pan 4660 tilt 16 zoom 512\n");

    // Drops the frames of setpos and getpos, so that what follows is the traffic of the timed move
    // alone.
    head_.ClearFrames();
    const Outcome left = Ptzctl(folder_, {"left", "--for", "100"});
    ASSERT_EQ(left.code, 0) << left.err;
    std::vector<std::vector<uint8_t>> moves;
    // Picks frames by their third byte and ignores the rest of the traffic, such as queries. 0x14
    // passes the filter but is absent from the expected list, so a frame with it would fail the
    // comparison.
    for (const auto& f : head_.Frames())
        if (f.bytes[2] == 0x18 || f.bytes[2] == 0x13 || f.bytes[2] == 0x14) moves.push_back(f.bytes);
    // One frame starts the move and one ends it, in that order. The last byte of each is the XOR
    // of the five before it: 01^00^18^01^09 = 11 and 01^00^13^00^00 = 12, all in hex.
    const std::vector<std::vector<uint8_t>> expected{{0x01, 0x00, 0x18, 0x01, 0x09, 0x11},
                                                     {0x01, 0x00, 0x13, 0x00, 0x00, 0x12}};
    EXPECT_EQ(moves, expected);
    // Turning left lowers the pan value, so the head must now stand below where setpos put it.
    EXPECT_LT(head_.State().pan, 4660);
}

// The input is right arrow, space, up arrow, +, z, x, h and q. Standard input is a file and not a
// terminal here, so the keys are all there at once and q has to end the program.
TEST_F(PtzctlTest, InteractiveModeFromAPipe) {
    ConfigureHeadInSlot2();
    const Outcome run = Ptzctl(folder_, {"interactive"}, "\x1b[C \x1b[A+zxhq");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out,
                HasSubstr("camera 0 of 1 (slot 2, XOR frame) | ready | position: pan 16384 tilt 8192"));
    EXPECT_THAT(run.out, HasSubstr("| right: ok |"));
    EXPECT_THAT(run.out, HasSubstr("| stop: ok |"));
    EXPECT_THAT(run.out, HasSubstr("| up: ok |"));
    EXPECT_THAT(run.out, HasSubstr("| zoom in: ok |"));
    EXPECT_THAT(run.out, HasSubstr("| zoom stop: ok |"));
    EXPECT_THAT(run.out, HasSubstr("| home: refused |")) << "the head has no home";
    // Six keys act: right, stop, up, zoom in, zoom stop and home. With the status line that has no
    // key result this makes seven lines; x and q must add none.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 7) << "x has no action: " << run.out;
}

// Walks through the exit codes: 1 refused, 2 usage, 3 no configuration, 4 camera missing or
// silent, 5 busy, 0 success. The case without a configuration has to run first, because the steps
// after it write one that stays in the folder.
TEST_F(PtzctlTest, ErrorsHaveTheirExitCodesAndMessages) {
    const Outcome noConfig = Ptzctl(folder_, {"up"});
    EXPECT_EQ(noConfig.code, 3);
    EXPECT_THAT(noConfig.err, HasSubstr("no configuration"));
    EXPECT_THAT(noConfig.err, HasSubstr("ptzctl scan"));

    ConfigureHeadInSlot2();
    folder_.Set("Ptzlink", "CameraDevice3", "10");  // a dome on a port that leads nowhere
    // Total is still 1 while two slots have a type, and the message says 2 cameras: the count
    // comes from the slots. Valid numbers here are 0 and 1.
    const Outcome noSuch = Ptzctl(folder_, {"-c", "5", "stop"});
    EXPECT_EQ(noSuch.code, 4);
    EXPECT_THAT(noSuch.err, HasSubstr("no camera 5: the configuration names 2 cameras"));
    const Outcome absent = Ptzctl(folder_, {"-c", "1", "stop"});
    EXPECT_EQ(absent.code, 4);
    EXPECT_THAT(absent.err, HasSubstr("cannot be opened"));

    // The port still opens but nothing replies. The exit code is the same as for a port that can't
    // be opened, so the message is what tells the two apart.
    head_.SetFault(camsim::Fault::kSilent);
    const Outcome silent = Ptzctl(folder_, {"home"});
    EXPECT_EQ(silent.code, 4);
    EXPECT_THAT(silent.err, HasSubstr("no answer on port COM2"));
    // Must be undone before the next case, which needs a head that answers in order to see a
    // refusal (1) and not silence (4).
    head_.SetFault(camsim::Fault::kNone);

    const Outcome refused = Ptzctl(folder_, {"home"});  // the head has no home command
    EXPECT_EQ(refused.code, 1);
    EXPECT_THAT(refused.err, HasSubstr("home: the camera refused the command"));

    // This descriptor plays the other program that owns the port. flock locks belong to the open
    // file, so the child's own open of the same path conflicts with it. LOCK_NB makes the test
    // fail at once instead of hanging, and O_NOCTTY keeps the pseudo-terminal from becoming the
    // test's controlling terminal.
    const int fd = open(head_.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const Outcome busy = Ptzctl(folder_, {"stop"});
    close(fd);
    EXPECT_EQ(busy.code, 5);
    EXPECT_THAT(busy.err, HasSubstr("is busy"));

    const Outcome usage = Ptzctl(folder_, {"spin"});
    EXPECT_EQ(usage.code, 2);
    const Outcome help = Ptzctl(folder_, {"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* word : {"scan", "list", "setpos", "getpos", "interactive", "power", "Exit codes"})
        EXPECT_THAT(help.out, HasSubstr(word));
}

// `ptzctl right` and then `ptzctl stop`, each a program of its own: the second knows nothing of
// the move the first began, and its stop must still leave the camera still, on every family.
struct MoveFamily {
    // The name that MakeCamera knows the simulated camera by; type is the code written to the
    // configuration for it. The two must describe the same family, or ptzctl would speak the wrong
    // protocol to the camera.
    const char* model;
    int type;
};

// GoogleTest finds this by argument-dependent lookup and prints the model name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const MoveFamily& family, std::ostream* out) {
    *out << family.model;
}

class PtzctlStopTest : public ::testing::TestWithParam<MoveFamily> {};

// Builds its own folder and camera for each family, since the fixture holds nothing. The camera
// object outlives both child processes, so its motion state carries over from the first to the
// second.
TEST_P(PtzctlStopTest, AStopFromAnotherProgramStopsTheMove) {
    camsim::WorkFolder folder;
    for (int n = 1; n <= 30; ++n) folder.MapPort(n, folder.path() + "/absent" + std::to_string(n));
    std::unique_ptr<camsim::SimulatedCamera> camera = camsim::MakeCamera(GetParam().model);
    ASSERT_TRUE(camera->Start());
    folder.MapPort(1, camera->Path());
    folder.Set("Ptzlink", "Total", "1");
    folder.Set("Ptzlink", "CameraDevice1", std::to_string(GetParam().type));

    const Outcome right = Ptzctl(folder, {"right"});
    ASSERT_EQ(right.code, 0) << right.err;
    EXPECT_NE(camera->State().panDirection, 0) << "the camera turns after the first program ended";
    const Outcome stop = Ptzctl(folder, {"stop"});
    ASSERT_EQ(stop.code, 0) << stop.err;
    // The program can end before the simulated camera has worked through its last bytes, so the
    // state is read after the line has gone quiet.
    camera->WaitForQuiet(std::chrono::milliseconds(150), std::chrono::seconds(5));
    EXPECT_EQ(camera->State().panDirection, 0);
    EXPECT_EQ(camera->State().tiltDirection, 0);
}

INSTANTIATE_TEST_SUITE_P(EverySerialFamily, PtzctlStopTest,
                         ::testing::Values(MoveFamily{"vc-c4", 2}, MoveFamily{"visca-0001-0439", 1},
                                           MoveFamily{"visca-0005-0501", 3}, MoveFamily{"xor-head", 4},
                                           MoveFamily{"star-2b", 5}, MoveFamily{"pelco-d", 10}),
                         [](const ::testing::TestParamInfo<MoveFamily>& info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so visca-0001-0439 becomes visca_0001_0439.
                             std::string name = info.param.model;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
