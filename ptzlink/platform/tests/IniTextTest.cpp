/*
 * Pins down how INI text is read and edited, working on strings without a file. A table of cases
 * covers integer look-ups, from finding the section and key to converting the value. The write
 * cases mostly compare the whole edited text, so that an unwanted change to another line shows up
 * as well.
 */
#include <gtest/gtest.h>

#include "ptzlink/platform/IniText.h"

namespace ptz::ini {
namespace {

// One look-up and its result. The expected value is unsigned because GetInt returns a negative
// number as its 32-bit pattern: a default of -1 comes back as 0xffffffff.
struct ReadCase {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    int defaultValue;
    unsigned int expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsAsTheProfileFunctionsDo) {
    const ReadCase& c = GetParam();
    // The generated test names hold only an index, so c.what tells which row failed.
    EXPECT_EQ(GetInt(c.text, c.section, c.key, c.defaultValue), c.expected) << c.what;
}

// A default that differs from the expected value shows which path was taken. "text" has default 4
// but expects 0: a value that is present but has no digits converts to 0, while an empty or
// missing one gives the default. In "first section wins" the second [Ptzlink] is not searched,
// hence the default 7. "overflow wraps" keeps the low 32 bits: 4294967297 is 2^32 + 1, which
// leaves 1. In the cut row zeros fill the 29 characters that count, so the 12 behind them is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[Ptzlink]\nTotal=3\n", "Ptzlink", "Total", 0, 3},
        ReadCase{"crlf", "[Ptzlink]\r\nTotal=3\r\n", "Ptzlink", "Total", 0, 3},
        ReadCase{"no final line break", "[Ptzlink]\nTotal=3", "Ptzlink", "Total", 0, 3},
        ReadCase{"case of section and key", "[ptzLINK]\ntotal=4\n", "Ptzlink", "TOTAL", 0, 4},
        ReadCase{"blanks around key and value", "[Ptzlink]\n  Total \t=  5  \n", "Ptzlink", "Total", 0, 5},
        ReadCase{"blanks around asked names", "[Ptzlink]\nTotal=5\n", " Ptzlink ", " Total ", 0, 5},
        ReadCase{"first section wins", "[Ptzlink]\nA=1\n[Ptzlink]\nTotal=9\n", "Ptzlink", "Total", 7, 7},
        ReadCase{"first key wins", "[Ptzlink]\nTotal=1\nTotal=2\n", "Ptzlink", "Total", 0, 1},
        ReadCase{"key without '=' hides later one", "[Ptzlink]\nTotal\nTotal=2\n", "Ptzlink", "Total", 8, 8},
        ReadCase{"other section", "[SpeedDome]\nTotal=1\n", "Ptzlink", "Total", 0, 0},
        ReadCase{"key before any section", "Total=1\n[Ptzlink]\n", "Ptzlink", "Total", 6, 6},
        ReadCase{"comment is no key", "[Ptzlink]\n;Total=1\n", "Ptzlink", "Total", 6, 6},
        ReadCase{"empty value gives default", "[Ptzlink]\nTotal=\n", "Ptzlink", "Total", 6, 6},
        ReadCase{"blank value gives default", "[Ptzlink]\nTotal=   \n", "Ptzlink", "Total", 6, 6},
        ReadCase{"missing key", "[Ptzlink]\n", "Ptzlink", "Total", -1, 0xffffffffu},
        ReadCase{"empty file", "", "Ptzlink", "Total", 12, 12},
        ReadCase{"negative", "[P]\nk=-5\n", "P", "k", 0, static_cast<unsigned int>(-5)},
        ReadCase{"plus sign", "[P]\nk=+5\n", "P", "k", 0, 5},
        ReadCase{"hex", "[P]\nk=0x1F\n", "P", "k", 0, 31},
        ReadCase{"negative hex", "[P]\nk=-0x10\n", "P", "k", 0, static_cast<unsigned int>(-16)},
        ReadCase{"upper-case X is no prefix", "[P]\nk=0X1F\n", "P", "k", 0, 0},
        ReadCase{"octal prefix", "[P]\nk=0o17\n", "P", "k", 0, 15},
        ReadCase{"binary prefix", "[P]\nk=0b101\n", "P", "k", 0, 5},
        ReadCase{"leading zeros are decimal", "[P]\nk=010\n", "P", "k", 0, 10},
        ReadCase{"digits then text", "[P]\nk=12abc\n", "P", "k", 0, 12},
        ReadCase{"text", "[P]\nk=abc\n", "P", "k", 4, 0},
        ReadCase{"overflow wraps", "[P]\nk=4294967297\n", "P", "k", 0, 1},
        ReadCase{"quoted", "[P]\nk=\"42\"\n", "P", "k", 0, 42},
        ReadCase{"cut after 29 characters", "[P]\nk=0000000000000000000000000000012\n", "P", "k", 0, 0},
        ReadCase{"section with trailing text", "[P] junk\nk=3\n", "P", "k", 0, 3},
        ReadCase{"blanks inside the brackets", "[ P ]\nk=3\n", "P", "k", 0, 3},
        ReadCase{"empty key name", "[P]\n=3\n", "P", "", 0, 3},
        ReadCase{"UTF-8 byte order mark", "\xEF\xBB\xBF[P]\nk=3\n", "P", "k", 0, 3},
        ReadCase{"unclosed section is a key line", "[Q]\n[P\nk=3\n", "Q", "k", 0, 3}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return "case" + std::to_string(info.index); });

TEST(IniWriteTest, ReplacesOnlyTheValueAndKeepsEveryOtherLine) {
    const char* before =
        "; cameras\r\n[Ptzlink]\r\n  Total = 3 ; old\r\nCameraDevice1=2\r\n\r\n[Other]\r\nx=1\r\n";
    // Names match in any case, but the file's own spelling and indentation stay. Everything after
    // the key name is rewritten, so the blanks around '=' and the trailing "; old" go.
    EXPECT_EQ(SetValue(before, "ptzlink", "TOTAL", "0"),
              "; cameras\r\n[Ptzlink]\r\n  Total=0\r\nCameraDevice1=2\r\n\r\n[Other]\r\nx=1\r\n");
}

TEST(IniWriteTest, AddsMissingKeyAtTheEndOfItsSection) {
    // The new key goes below the last line with content, so the empty line still separates the two
    // sections.
    EXPECT_EQ(SetValue("[Ptzlink]\nTotal=1\n\n[Other]\nx=1\n", "Ptzlink", "CameraDevice1", "2"),
              "[Ptzlink]\nTotal=1\nCameraDevice1=2\n\n[Other]\nx=1\n");
    // The text has no line break to copy, so CRLF is used, also to end the unfinished section
    // line.
    EXPECT_EQ(SetValue("[Ptzlink]", "Ptzlink", "Total", "2"), "[Ptzlink]\r\nTotal=2\r\n");
}

TEST(IniWriteTest, KeepsTheByteOrderMark) {
    EXPECT_EQ(SetValue("\xEF\xBB\xBF[P]\nk=1\n", "P", "k", "2"), "\xEF\xBB\xBF[P]\nk=2\n");
}

TEST(IniWriteTest, AddsMissingSectionAtTheEnd) {
    EXPECT_EQ(SetValue("", "Ptzlink", "Total", "2"), "[Ptzlink]\r\nTotal=2\r\n");
    // The new lines follow the LF already in the text. The open last line is ended first, an empty
    // line sets the section apart, and the leading blank of the value is dropped.
    EXPECT_EQ(SetValue("[A]\nx=1", "Ptzlink", "Total", " 2"), "[A]\nx=1\n\n[Ptzlink]\nTotal=2\n");
}

TEST(IniWriteTest, WrittenValuesReadBack) {
    // A bare Total line hides any later Total, so SetValue cannot just add a line below it if the
    // final look-up is to give 7.
    std::string text = "[Ptzlink]\nTotal\n";
    // The values run from -37 to 50, so negative ones are covered. CameraDevice1 and
    // CameraDevice10 also show that a key is not matched by its beginning alone.
    for (int i = 1; i <= 30; ++i)
        text = SetValue(text, "Ptzlink", "CameraDevice" + std::to_string(i), std::to_string(i * 3 - 40));
    text = SetValue(text, "Ptzlink", "Total", "7");
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(static_cast<int>(GetInt(text, "Ptzlink", "CameraDevice" + std::to_string(i), 99)),
                  i * 3 - 40);
    EXPECT_EQ(GetInt(text, "Ptzlink", "Total", 0), 7u);
}

TEST(IniWriteTest, RefusesNamesAndValuesThatWouldBreakTheFile) {
    EXPECT_TRUE(CanWrite("Ptzlink", "Total", "3"));
    // Each of these would change how the file is parsed: a line break starts a new line, ']'
    // closes the section name early and '=' ends the key name. Empty or blank names are refused
    // too.
    EXPECT_FALSE(CanWrite("Ptzlink", "Total", "3\n[Evil]"));
    EXPECT_FALSE(CanWrite("Ptz]link", "Total", "3"));
    EXPECT_FALSE(CanWrite("Ptzlink", "To=tal", "3"));
    EXPECT_FALSE(CanWrite(" ", "Total", "3"));
    EXPECT_FALSE(CanWrite("Ptzlink", "", "3"));
}

}  // namespace
}  // namespace ptz::ini
