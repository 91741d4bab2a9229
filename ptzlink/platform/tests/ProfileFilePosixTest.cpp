/*
 * Runs the profile functions against real files in a temporary directory made anew for each test.
 * Most tests lay down a file with plain stream writes that bypass the library, call the library,
 * and then compare the raw bytes, the directory listing or the stat data, so that lost lines and
 * leftover files show as well as wrong values. Calls that might block, and writers that are to be
 * killed, run in forked children, whose result can reach the test only through the exit code or
 * the files they leave.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "ptzlink/platform/ProfileFile.h"

namespace ptz {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory and puts the process's current directory back afterwards,
// since that is shared by all tests in the program.
class ProfileFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ptzlink-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        oldCwd_ = fs::current_path();
    }
    void TearDown() override {
        // Leave first: a test may have made dir_ the current directory, and it is about to be
        // removed.
        fs::current_path(oldCwd_);
        // Removing the entries needs write and search permission on the directory, whatever a test
        // has done to it.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Returns the bytes as they are, so that \r\n and \n can be told apart; a file that cannot be
    // opened reads as empty.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the next call reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path dir_;
    fs::path oldCwd_;
};

TEST_F(ProfileFileTest, FirstWriteCreatesFileAndSectionButNotTheFolder) {
    std::string file = Path("Vireon.ini");
    // With no file yet, the caller's default comes back.
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, file.c_str()), 5u);
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "3", file.c_str()));
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, file.c_str()), 3u);

    // The writer creates a missing file but not a missing folder, so this write has to fail and
    // leave no VN behind.
    std::string nested = Path("VN/Vireon.ini");
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "3", nested.c_str()));
    EXPECT_FALSE(fs::exists(dir_ / "VN"));
}

TEST_F(ProfileFileTest, BackslashPathIsRelativeToTheCurrentDirectory) {
    fs::create_directory(dir_ / "VN");
    fs::current_path(dir_);
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "4", ".\\VN\\Vireon.ini"));
    // A file the library creates itself gets \r\n line ends.
    EXPECT_EQ(Read(Path("VN/Vireon.ini")), "[Ptzlink]\r\nTotal=4\r\n");
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, ".\\VN\\Vireon.ini"), 4u);
}

TEST_F(ProfileFileTest, WriteKeepsEveryOtherLineAndLeavesNoTemporaryFile) {
    std::string file = Path("Vireon.ini");
    const std::string before = "# notes\n[Ptzlink]\nTotal=1\ngarbage line\n[SpeedDome]\nCameraDevice4=10\n";
    Write(file, before);
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "2", file.c_str()));
    // The file used \n, and the changed line keeps it: the \r\n of newly created files must not
    // creep into an existing one.
    EXPECT_EQ(Read(file), "# notes\n[Ptzlink]\nTotal=2\ngarbage line\n[SpeedDome]\nCameraDevice4=10\n");
    // One entry means the profile alone, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ProfileFileTest, BadTargetsReadAsDefaultAndAreNeverReplaced) {
    // A directory where the file should be.
    fs::create_directory(dir_ / "AsDir.ini");
    std::string asDir = Path("AsDir.ini");
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 7, asDir.c_str()), 7u);
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "1", asDir.c_str()));
    EXPECT_TRUE(fs::is_directory(asDir));

    // A read-only file keeps its content, also when the process could write it anyway (root).
    std::string readOnly = Path("ReadOnly.ini");
    Write(readOnly, "[Ptzlink]\nTotal=9\n");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "1", readOnly.c_str()));
    EXPECT_EQ(Read(readOnly), "[Ptzlink]\nTotal=9\n");
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, readOnly.c_str()), 9u);

    // Garbage values read as the conversion gives them; a value that would break the file is refused.
    std::string garbage = Path("Garbage.ini");
    // The length counts every byte: 10 for the section line, 12 for the Total line and 17 for the
    // last, 39 in all.
    Write(garbage, std::string("[Ptzlink]\nTotal=\x01\xff zz\nCameraDevice1=2x\n", 39));
    // A value that is present but does not start with a number gives 0, not the default 5; in the
    // next check "2x" is read up to the x and gives 2.
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, garbage.c_str()), 0u);
    EXPECT_EQ(ProfileGetInt("Ptzlink", "CameraDevice1", 5, garbage.c_str()), 2u);
    // Written as it stands, this value would end its line and open a section X.
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "1\n[X]", garbage.c_str()));
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, garbage.c_str()), 0u);
}

TEST_F(ProfileFileTest, WriteKeepsTheFileModeAndOwner) {
    std::string file = Path("Vireon.ini");
    Write(file, "[Ptzlink]\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    const bool root = geteuid() == 0;
    // Only root may give a file away. As root the file gets a foreign owner, which a replacement
    // made by this process would lose unless it is restored; otherwise the check can only compare
    // with the process's own user.
    if (root) {
        ASSERT_EQ(chown(file.c_str(), 4321, 4322), 0);
    }
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "2", file.c_str()));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, root ? 4321u : geteuid());
    if (root) {
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

// Runs `call` in a child process and returns its exit code, or -1 when it has not ended within
// 20 seconds (it is killed then): a call that blocks for ever fails the test instead of hanging it.
int InChild(const std::function<int()>& call) {
    const pid_t child = fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program, which would otherwise run twice.
    if (child == 0) _exit(call());
    // 2000 rounds of 10 ms make up the 20 seconds.
    for (int i = 0; i < 2000; ++i) {
        int status = 0;
        // A child ended by a signal gives -2, which keeps a crash apart from the time-out's -1.
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        usleep(10000);
    }
    kill(child, SIGKILL);
    // Collects the killed child so that no zombie stays behind.
    waitpid(child, nullptr, 0);
    return -1;
}

TEST_F(ProfileFileTest, OnlyRegularFilesOfASaneSizeAreReadOrReplaced) {
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches
    // an end: a reader that does not check the file type would hang on the one and run on without
    // limit on the other.
    const std::string fifo = Path("Fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string zero = Path("Zero.ini");
    fs::create_symlink("/dev/zero", zero);
    const std::string huge = Path("Huge.ini");
    Write(huge, "[Ptzlink]\nTotal=3\n");
    // The text at the start stays valid, so the size alone, one byte over the limit, must make the
    // file read as the default.
    fs::resize_file(huge, kMaxProfileBytes + 1);  // sparse
    for (const std::string& path : {fifo, zero, huge}) {
        SCOPED_TRACE(path);
        // symlink_status does not follow links, so for the /dev/zero case this records the link
        // itself, not the device.
        const fs::file_status before = fs::symlink_status(path);
        // 7 when the read gave the default and the write was refused.
        EXPECT_EQ(InChild([&] {
                      // An EXPECT that fails in the child would not be counted in the parent, so
                      // both results are folded into the exit code.
                      const bool read = ProfileGetInt("Ptzlink", "Total", 7, path.c_str()) == 7u &&
                                        ProfileGetString("Ptzlink", "Total", path.c_str()).empty();
                      const bool refused = !ProfileWriteString("Ptzlink", "Total", "1", path.c_str());
                      return read && refused ? 7 : 1;
                  }),
                  7);
        // A refused write must not have put a regular file in the place of the FIFO or the link.
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
    }
    EXPECT_EQ(fs::file_size(huge), kMaxProfileBytes + 1);
    EXPECT_EQ(fs::read_symlink(zero), "/dev/zero");

    // At the limit the file still counts.
    fs::resize_file(huge, kMaxProfileBytes);
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 7, huge.c_str()), 3u);
}

TEST_F(ProfileFileTest, WritesGoThroughSymbolicLinksToTheirTarget) {
    fs::create_directory(dir_ / "real");
    const std::string target = Path("real/Vireon.ini");
    Write(target, "[Ptzlink]\nTotal=1\n");
    fs::create_directory(dir_ / "VN");
    fs::create_symlink("../real/Vireon.ini", dir_ / "VN" / "Link.ini");       // relative to its folder
    fs::create_symlink(dir_ / "VN" / "Link.ini", dir_ / "VN" / "Chain.ini");  // a link to a link
    fs::create_symlink("../real/Later.ini", dir_ / "VN" / "Dangling.ini");    // target not there yet
    // The cases run in order and build on each other: Link and Chain end at the same target, so
    // the second replaces the 2 left by the first. Dangling creates its target, hence the \r\n
    // there.
    const struct {
        const char* link;
        const char* target;
        const char* text;
    } cases[] = {
        {"VN/Link.ini", "real/Vireon.ini", "[Ptzlink]\nTotal=2\n"},
        {"VN/Chain.ini", "real/Vireon.ini", "[Ptzlink]\nTotal=3\n"},
        {"VN/Dangling.ini", "real/Later.ini", "[Ptzlink]\r\nTotal=4\r\n"},
    };
    // Each round writes the value and then steps it, so the read is compared with value - 1: the
    // first round writes 2, leaves 3 here and expects 2.
    int value = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = Path(c.link);
        EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", std::to_string(value++).c_str(), link.c_str()));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(Read(Path(c.target)), c.text);
        EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, link.c_str()), static_cast<unsigned>(value - 1));
    }
    // Vireon.ini and Later.ini, and no temporary file in the folder where the links lead.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 2);

    // A loop of links is refused.
    fs::create_symlink("Loop2.ini", dir_ / "VN" / "Loop1.ini");
    fs::create_symlink("Loop1.ini", dir_ / "VN" / "Loop2.ini");
    // Following these links would never end, so the write must give up, and the link must still be
    // there afterwards.
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "1", Path("VN/Loop1.ini").c_str()));
    EXPECT_TRUE(fs::is_symlink(Path("VN/Loop1.ini")));
}

// Each of 120 children rewrites the profile without pause until it is killed. The file has to stay
// whole throughout, and the parent's one write at the end has to clear away whatever the killed
// writers left.
TEST_F(ProfileFileTest, WritersKilledAtAnyMomentLeaveNoTemporaryFileBehind) {
    const std::string file = Path("Vireon.ini");
    Write(file, "[Ptzlink]\nTotal=0\nCameraDevice1=2\n");
    // The fixed seed repeats the same delays in each run; where a kill lands in a write still
    // depends on the scheduler.
    std::mt19937 random(20261218);
    for (int i = 0; i < 120; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // The loop has no end, so the child cannot fall through into the rest of the test.
            for (int n = 1;; ++n)
                ProfileWriteString("Ptzlink", "Total", std::to_string(n).c_str(), file.c_str());
        }
        // Between 0 and 2999 microseconds, so some children die before their first write and
        // others after several.
        usleep(static_cast<useconds_t>(random() % 3000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    // A temporary file of a process that still runs is not touched.
    const std::string alive = file + "~1.Ab3dEf";
    Write(alive, "x");
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "CameraDevice2", "1", file.c_str()));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // The order in which a directory is listed is unspecified, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Vireon.ini", "Vireon.ini~1.Ab3dEf"}));
    // The number after Total= depends on when the last kills came, so only the 16 characters up to
    // it are compared.
    const std::string text = Read(file);
    EXPECT_EQ(text.substr(0, 16), "[Ptzlink]\nTotal=") << text;
    EXPECT_NE(text.find("\nCameraDevice1=2\nCameraDevice2=1\n"), std::string::npos) << text;
}

// Earlier versions named their temporary files <file>.XXXXXX (mkstemp): a leftover of that kind is
// removed by a write once it is old, while a fresh one (a writer of an old version at work) and
// files that only look alike (a user's backup, another file's temporaries) stay.
TEST_F(ProfileFileTest, OldTemporaryFilesAreRemovedOnceTheyAreOld) {
    const std::string file = Path("Vireon.ini");
    Write(file, "; kept\n[Ptzlink]\nTotal=1\n");
    // Creates a file and sets its modification time back; the write has to come first because it
    // sets the time to now.
    const auto age = [&](const std::string& name, int seconds) {
        Write(Path(name), "[Ptzlink]\nTotal=9\n");
        const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
        fs::last_write_time(Path(name), when);
    };
    age("Vireon.ini.aB3xYz", 3600);   // old leftover: removed
    age("Vireon.ini.Qw9Er2", 700);    // old leftover: removed
    // The suffix mixes upper case, lower case and a digit just as the two removed ones do, so its
    // age alone must save it. Together with the 700 seconds above, this places the age limit
    // between the two.
    age("Vireon.ini.Fresh1", 5);      // an old version's write under way: stays
    // This suffix and OLD123 are six characters long and old enough, but neither has the mixture
    // of the removed names: length and age alone must not condemn a file.
    age("Vireon.ini.backup", 3600);   // a user's own copy: stays
    age("Vireon.ini.OLD123", 3600);   // likewise
    age("Other.ini.aB3xYz", 3600);    // another file's: stays
    age("Vireon.ini.aB3xYzq", 3600);  // not six characters: stays
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "2", file.c_str()));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Other.ini.aB3xYz", "Vireon.ini", "Vireon.ini.Fresh1",
                                        "Vireon.ini.OLD123", "Vireon.ini.aB3xYzq", "Vireon.ini.backup"}));
    EXPECT_EQ(Read(file), "; kept\n[Ptzlink]\nTotal=2\n");
}

// Several keys in one write: one replacement of the file (a new inode, once), every other line
// kept; an entry that cannot be written leaves the file as it was.
TEST_F(ProfileFileTest, SeveralKeysAreWrittenInOneReplacement) {
    const std::string file = Path("Vireon.ini");
    Write(file, "; comment of another program\n[Ptzlink]\nCameraDevice1=2\nMine=yes\n[Other]\nKey=1\n");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    EXPECT_TRUE(ProfileWriteStrings(
        "Ptzlink", {{"CameraDevice1", "0"}, {"CameraDevice2", "4"}, {"Total", "1"}}, file.c_str()));
    // CameraDevice1 changes where it stands; the new keys go to the end of their section in the
    // order given, ahead of [Other].
    EXPECT_EQ(Read(file),
              "; comment of another program\n[Ptzlink]\nCameraDevice1=0\nMine=yes\nCameraDevice2=4\n"
              "Total=1\n[Other]\nKey=1\n");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // The old file holds its inode number until it is replaced, so a new file made beside it must
    // have another.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";

    const std::string text = Read(file);
    // The first entry could be written by itself; the bad key after it must stop the whole call,
    // with Total left at 1.
    EXPECT_FALSE(ProfileWriteStrings("Ptzlink", {{"Total", "2"}, {"Bad\nKey", "1"}}, file.c_str()));
    EXPECT_EQ(Read(file), text);
}

TEST_F(ProfileFileTest, AReadScopeReadsTheFileOnceAndSeesItsOwnWrites) {
    const std::string file = Path("Vireon.ini");
    Write(file, "[Ptzlink]\nTotal=1\n[Ports]\nCOM1=/dev/a\n");
    {
        ProfileReadScope scope;
        EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, file.c_str()), 1u);
        // This write goes round the library, so the open scope has no way to notice it.
        Write(file, "[Ptzlink]\nTotal=5\n");  // another program's change, after the scope's read
        EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, file.c_str()), 1u);
        // The file on disk no longer has a [Ports] section, so this value can only come from the
        // scope's copy.
        EXPECT_EQ(ProfileGetString("Ports", "COM1", file.c_str()), "/dev/a");
        {
            ProfileReadScope nested;
            EXPECT_TRUE(ProfileWriteString("Ptzlink", "DetectAll", "1", file.c_str()));  // reads afresh
        }
        // The write merged its key into the text now on disk, with Total=5, and the outer scope
        // goes on with that result instead of its older copy.
        EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, file.c_str()), 5u);
        EXPECT_EQ(ProfileGetInt("Ptzlink", "DetectAll", 0, file.c_str()), 1u);
        Write(file, "[Ptzlink]\nTotal=6\n");
        // The scope belongs to the thread that opened it: another thread reads the 6 on disk while
        // this scope is still open.
        std::thread([&] { EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, file.c_str()), 6u); }).join();
    }
    // With the scope closed, this thread reads the disk again as well.
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, file.c_str()), 6u);
}

}  // namespace
}  // namespace ptz
