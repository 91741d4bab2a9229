// One table of tricky initialisation files read through the library's own profile rules (the
// code behind the POSIX profile functions) and through the real Windows profile functions; then
// the same writes through both, and the files compared by what they read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ptzlink/platform/IniText.h"

namespace ptz::testing {
namespace {

namespace fs = std::filesystem;

// One integer lookup. A default that differs from the number in the text shows whether a result
// was read or fell back.
struct Query {
    const char* section;
    const char* key;
    int defaultValue;
};

// The same text goes into a file for Windows and straight into the library's rules. It is a C
// string, so a zero byte would end it early.
struct FileCase {
    const char* what;
    const char* text;
    std::vector<Query> queries;
};

// Shared by the cases about layout and names: besides exact names it asks in other letter case,
// with blanks around the names, in another section and for a missing key.
const std::vector<Query> kPtzlinkQueries = {
    {"Ptzlink", "Total", -1},    {"Ptzlink", "CameraDevice1", 77},  {"ptzlink", "TOTAL", 5},
    {" Ptzlink ", " Total ", 5}, {"SpeedDome", "CameraDevice4", 0}, {"Ptzlink", "Missing", 123},
};

// No expected results are listed, because the Windows functions supply them at run time. A new
// case needs only a text and the queries that reach its corner.
std::vector<FileCase> Cases() {
    return {
        {"plain CRLF", "[Ptzlink]\r\nTotal=3\r\nCameraDevice1=2\r\n", kPtzlinkQueries},
        {"plain LF", "[Ptzlink]\nTotal=3\nCameraDevice1=2\n", kPtzlinkQueries},
        {"no final line break", "[Ptzlink]\nTotal=3", kPtzlinkQueries},
        {"mixed line ends", "[Ptzlink]\r\nTotal=3\nCameraDevice1=2\r\n", kPtzlinkQueries},
        {"case", "[PTZLINK]\ntotal=4\ncameradevice1=9\n", kPtzlinkQueries},
        {"blanks around names and values", "  [Ptzlink]  \n  Total \t=  5  \n\tCameraDevice1=\t2 \n",
         kPtzlinkQueries},
        {"blanks inside the brackets", "[ Ptzlink ]\nTotal=6\n", kPtzlinkQueries},
        {"duplicate sections", "[Ptzlink]\nCameraDevice1=1\n[Other]\n[Ptzlink]\nTotal=9\n", kPtzlinkQueries},
        {"duplicate keys", "[Ptzlink]\nTotal=1\nTotal=2\nTOTAL=3\n", kPtzlinkQueries},
        {"key without '=' before the real one", "[Ptzlink]\nTotal\nTotal=2\n", kPtzlinkQueries},
        {"signs",
         "[P]\na=-5\nb=+5\nc=- 5\nd=--5\ne=+-5\n",
         {{"P", "a", 0}, {"P", "b", 0}, {"P", "c", 9}, {"P", "d", 9}, {"P", "e", 9}}},
        {"hex and other prefixes",
         "[P]\na=0x1F\nb=0X1F\nc=-0x10\nd=0xfffffffe\ne=0o17\nf=0b101\ng=0x\nh=0xG\n",
         {{"P", "a", 0},
          {"P", "b", 0},
          {"P", "c", 0},
          {"P", "d", 0},
          {"P", "e", 0},
          {"P", "f", 0},
          {"P", "g", 4},
          {"P", "h", 4}}},
        {"overflow",
         "[P]\na=4294967295\nb=4294967296\nc=4294967297\nd=-2147483649\ne=99999999999999\n",
         {{"P", "a", 0}, {"P", "b", 0}, {"P", "c", 0}, {"P", "d", 0}, {"P", "e", 0}}},
        {"long values are cut",
         "[P]\na=0000000000000000000000000000012\nb=000000000000000000000000000012\n",
         {{"P", "a", 3}, {"P", "b", 3}}},
        {"empty values",
         "[P]\na=\nb=   \nc\n=7\n",
         {{"P", "a", 8}, {"P", "b", 8}, {"P", "c", 8}, {"P", "", 8}}},
        {"garbage",
         "[P]\na=abc\nb=12abc\nc=1 2\nd=\"42\"\ne='7'\nf=\"9\ng=\x01\x02\n",
         {{"P", "a", 5},
          {"P", "b", 5},
          {"P", "c", 5},
          {"P", "d", 5},
          {"P", "e", 5},
          {"P", "f", 5},
          {"P", "g", 5}}},
        {"comments",
         "; Total=5\n[Ptzlink]\n;Total=6\n  ; CameraDevice1=3\n# CameraDevice1=4\nTotal=7 ; note\n",
         kPtzlinkQueries},
        {"keys before any section", "Total=1\n[Ptzlink]\nCameraDevice1=2\n", kPtzlinkQueries},
        {"broken section headers",
         "[Ptzlink\nTotal=1\n[Ptzlink] junk\nCameraDevice1=2\n[Ptz]link]\nTotal=3\n",
         {{"Ptzlink", "Total", 0}, {"Ptzlink", "CameraDevice1", 0}, {"Ptz]link", "Total", 0}}},
        {"empty file", "", kPtzlinkQueries},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[Ptzlink]\r\nTotal=4\r\n", kPtzlinkQueries},
        {"control-Z and tabs", "[Ptzlink]\x1a\n\tTotal\t=\t8\x1a\n", kPtzlinkQueries},
    };
}

// Each test works in a folder of its own with a random name, which is removed with everything in
// it at the end.
class ProfileDifferentialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        dir_ = fs::temp_directory_path() / ("ptzlink-ini-" + std::to_string(random()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A fresh file name for every file: the system caches profile files by name.
    std::string NewFile(const std::string& text) {
        // The path is absolute because the Windows profile functions look for a bare file name in
        // the Windows directory.
        const fs::path path = dir_ / ("f" + std::to_string(++files_) + ".ini");
        // Binary mode keeps the line ends of the table. Text mode on Windows would write "\n" as
        // "\r\n", and the LF and mixed cases would no longer test anything different. The
        // temporary stream closes at the end of this statement, so the file is complete before its
        // path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string Read(const std::string& path) {
        // Binary here too, so that "\r\n" reaches the library's rules unchanged.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    int files_ = 0;
};

TEST_F(ProfileDifferentialTest, ReadsGiveTheSameValues) {
    for (const FileCase& c : Cases()) {
        const std::string path = NewFile(c.text);
        for (const Query& q : c.queries) {
            // Both results are compared as unsigned, the type the Windows function returns: a
            // default of -1 shows up as 4294967295 on both sides.
            const unsigned int real = GetPrivateProfileIntA(q.section, q.key, q.defaultValue, path.c_str());
            const unsigned int ours = ini::GetInt(c.text, q.section, q.key, q.defaultValue);
            EXPECT_EQ(ours, real) << c.what << ": [" << q.section << "] " << q.key;
        }
    }
}

TEST_F(ProfileDifferentialTest, MissingFileGivesTheDefault) {
    const std::string path = (dir_ / "none.ini").string();
    EXPECT_EQ(GetPrivateProfileIntA("Ptzlink", "Total", 42, path.c_str()), 42u);
    // The library's rules work on text and not on files, so an empty text takes the place of the
    // missing file.
    EXPECT_EQ(ini::GetInt("", "Ptzlink", "Total", 42), 42u);
}

// The value stays text, so that a write can carry leading blanks or a hex prefix.
struct Write {
    const char* section;
    const char* key;
    const char* value;
};

TEST_F(ProfileDifferentialTest, WritesReadBackTheSameAndKeepTheOtherLines) {
    // The starts are an empty file, a CRLF file with a comment and an unrelated key, an LF file
    // whose section occurs twice in different case with a key lacking "=", and a file without a
    // final line break, where added lines must not run into "x=1".
    const char* starts[] = {
        "",
        "; cameras of the hall\r\n[Ptzlink]\r\n  Total = 3 "
        "\r\nCameraDevice1=2\r\nUnknown=abc\r\n\r\n[Other]\r\nx=1\r\n",
        "[ptzlink]\nTotal\nCameraDevice1=1\n[Ptzlink]\nCameraDevice2=5\n# not a comment here\n",
        "[Other]\nx=1",
    };
    // Applied in this order to one file, so later writes meet the results of earlier ones. Total
    // is written three times, and only the last value, "  8", is there to be read back.
    const std::vector<Write> writes = {
        {"Ptzlink", "Total", "0"},
        {"ptzlink", "CAMERADEVICE1", "2"},
        {"Ptzlink", "CameraDevice30", "10"},
        {"SpeedDome", "CameraDevice4", "10"},
        {"Ptzlink", "Total", "-7"},
        {"Ptzlink", "Total", "  8"},
        {"Ptzlink", "CameraDevice2", "0x10"},
    };
    // The default -1 reads as 4294967295, a number found in no start and no write, so a lost key
    // cannot pass for a stored value.
    const std::vector<Query> readBack = {
        {"Ptzlink", "Total", -1},
        {"Ptzlink", "CameraDevice1", -1},
        {"Ptzlink", "CameraDevice2", -1},
        {"Ptzlink", "CameraDevice30", -1},
        {"SpeedDome", "CameraDevice4", -1},
        {"Ptzlink", "Unknown", -1},
        {"Other", "x", -1},
    };
    for (const char* start : starts) {
        const std::string real = NewFile(start);
        std::string text = start;
        // Two states advance in step: Windows changes the file, ini::SetValue changes the string.
        // Neither sees the other's result, so a difference made by one write is carried into the
        // next.
        for (const Write& w : writes) {
            EXPECT_TRUE(WritePrivateProfileStringA(w.section, w.key, w.value, real.c_str()));
            text = ini::SetValue(text, w.section, w.key, w.value);
        }
        // The string becomes a file only now, so that Windows can read the library's result as
        // well.
        const std::string ours = NewFile(text);
        const std::string realText = Read(real);
        // Checked in both directions: Windows must read the same from both files, and the library
        // must read the Windows file as Windows does. The files need not be equal byte for byte.
        for (const Query& q : readBack) {
            const unsigned int fromReal =
                GetPrivateProfileIntA(q.section, q.key, q.defaultValue, real.c_str());
            EXPECT_EQ(GetPrivateProfileIntA(q.section, q.key, q.defaultValue, ours.c_str()), fromReal)
                << "start " << start << "\nours:\n"
                << text << "\nreal:\n"
                << realText << "\nkey " << q.key;
            EXPECT_EQ(ini::GetInt(realText, q.section, q.key, q.defaultValue), fromReal) << q.key;
        }
        // Presence is compared with the start, so a line must survive where it was and must not
        // turn up elsewhere. "[Other]", for example, is expected for the second and fourth starts
        // only.
        for (const char* kept : {"; cameras of the hall", "Unknown=abc", "# not a comment here", "[Other]"}) {
            const bool inStart = std::string(start).find(kept) != std::string::npos;
            EXPECT_EQ(realText.find(kept) != std::string::npos, inStart) << kept << " in the real file";
            EXPECT_EQ(text.find(kept) != std::string::npos, inStart) << kept << " in ours";
        }
    }
}

TEST_F(ProfileDifferentialTest, FirstWriteCreatesTheFileButNotTheFolder) {
    const std::string inMissingFolder = (dir_ / "VN" / "Vireon.ini").string();
    EXPECT_FALSE(WritePrivateProfileStringA("Ptzlink", "Total", "1", inMissingFolder.c_str()));
    // The failed write must not have created the folder on the way.
    EXPECT_FALSE(fs::exists(dir_ / "VN"));
    const std::string fresh = (dir_ / "fresh.ini").string();
    EXPECT_TRUE(WritePrivateProfileStringA("Ptzlink", "Total", "1", fresh.c_str()));
    // The library reads the file that Windows created; the next line does the same with a text
    // that the library built from nothing.
    EXPECT_EQ(ini::GetInt(Read(fresh), "Ptzlink", "Total", 0), 1u);
    EXPECT_EQ(ini::GetInt(ini::SetValue("", "Ptzlink", "Total", "1"), "Ptzlink", "Total", 0), 1u);
}

}  // namespace
}  // namespace ptz::testing
