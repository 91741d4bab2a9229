#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ptzlink/platform/ProfileFile.h"

namespace ptz {
namespace {

namespace fs = std::filesystem;

class ProfileFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ptzlink-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        oldCwd_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(oldCwd_);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path dir_;
    fs::path oldCwd_;
};

TEST_F(ProfileFileTest, FirstWriteCreatesFileAndSectionButNotTheFolder) {
    std::string file = Path("Vireon.ini");
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, file.c_str()), 5u);
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "3", file.c_str()));
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, file.c_str()), 3u);

    std::string nested = Path("VN/Vireon.ini");
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "3", nested.c_str()));
    EXPECT_FALSE(fs::exists(dir_ / "VN"));
}

TEST_F(ProfileFileTest, BackslashPathIsRelativeToTheCurrentDirectory) {
    fs::create_directory(dir_ / "VN");
    fs::current_path(dir_);
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "4", ".\\VN\\Vireon.ini"));
    EXPECT_EQ(Read(Path("VN/Vireon.ini")), "[Ptzlink]\r\nTotal=4\r\n");
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, ".\\VN\\Vireon.ini"), 4u);
}

TEST_F(ProfileFileTest, WriteKeepsEveryOtherLineAndLeavesNoTemporaryFile) {
    std::string file = Path("Vireon.ini");
    const std::string before = "# notes\n[Ptzlink]\nTotal=1\ngarbage line\n[SpeedDome]\nCameraDevice4=10\n";
    Write(file, before);
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "2", file.c_str()));
    EXPECT_EQ(Read(file), "# notes\n[Ptzlink]\nTotal=2\ngarbage line\n[SpeedDome]\nCameraDevice4=10\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ProfileFileTest, BadTargetsReadAsDefaultAndAreNeverReplaced) {
    // A directory where the file should be.
    fs::create_directory(dir_ / "AsDir.ini");
    std::string asDir = Path("AsDir.ini");
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 7, asDir.c_str()), 7u);
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "1", asDir.c_str()));
    EXPECT_TRUE(fs::is_directory(asDir));

    // A read-only file keeps its content.
    std::string readOnly = Path("ReadOnly.ini");
    Write(readOnly, "[Ptzlink]\nTotal=9\n");
    fs::permissions(readOnly, fs::perms::owner_read, fs::perm_options::replace);
    if (access(readOnly.c_str(), W_OK) != 0) {  // root can write anything
        EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "1", readOnly.c_str()));
        EXPECT_EQ(Read(readOnly), "[Ptzlink]\nTotal=9\n");
        EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 0, readOnly.c_str()), 9u);
    }

    // Garbage values read as the conversion gives them; a value that would break the file is refused.
    std::string garbage = Path("Garbage.ini");
    Write(garbage, std::string("[Ptzlink]\nTotal=\x01\xff zz\nCameraDevice1=2x\n", 39));
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, garbage.c_str()), 0u);
    EXPECT_EQ(ProfileGetInt("Ptzlink", "CameraDevice1", 5, garbage.c_str()), 2u);
    EXPECT_FALSE(ProfileWriteString("Ptzlink", "Total", "1\n[X]", garbage.c_str()));
    EXPECT_EQ(ProfileGetInt("Ptzlink", "Total", 5, garbage.c_str()), 0u);
}

TEST_F(ProfileFileTest, WriteKeepsTheFileMode) {
    std::string file = Path("Vireon.ini");
    Write(file, "[Ptzlink]\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    EXPECT_TRUE(ProfileWriteString("Ptzlink", "Total", "2", file.c_str()));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace ptz
