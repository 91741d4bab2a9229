// The configuration reader under seeded random input, in the normal test run: files put together
// from the lines a configuration holds (and broken ones), looked up and edited with names that are
// often there.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ptzlink/platform/tests/fuzz/IniTextTarget.h"

namespace ptz {
namespace {

// Each round builds a file text, appends the three arguments and lets CheckIniText judge the
// result. The lists mix valid parts with near misses so that look-ups often hit and the parser
// still meets broken lines.
TEST(IniTextRandomTest, LookUpsAndEditsKeepTheirPromises) {
    // With the fixed seed, a failing input number comes up again when the same build is run again.
    std::mt19937 rng(20261218);
    const std::vector<std::string> pieces{"[Ptzlink]",
                                          "[ptzlink ]",
                                          "[SpeedDome]",
                                          "[Ports]",
                                          "[",
                                          "]",
                                          "Total=3",
                                          "total = 0x1F",
                                          "DetectAll",
                                          "CameraDevice1=2",
                                          " CameraDevice1 =\"9\"",
                                          "CameraDevice10='1",
                                          "=5",
                                          "; note",
                                          "\xEF\xBB\xBF",
                                          "COM1=/dev/ttyUSB0",
                                          "Total=-7",
                                          "Total=  99999999999999999999999999999999",
                                          "\x1a",
                                          "\t",
                                          " ",
                                          "x=y=z"};
    // Some of these, such as "k=v" as a key and the empty name, are refused by CanWrite.
    // CheckIniText then tests only the look-ups and skips the edit.
    const std::vector<std::string> names{
        "Ptzlink", "ptzlink", " SpeedDome ", "Ports", "Total", "CameraDevice1", "DetectAll", "COM1",
        "x",       "[",       "a]b",         "k=v",   ""};
    // The empty break joins neighbouring pieces into one line: "[" followed by "Total=3" becomes
    // "[Total=3".
    const std::vector<std::string> breaks{"\n", "\r\n", "\r", ""};
    for (int i = 0; i < 100000; ++i) {
        std::string input;
        for (int n = static_cast<int>(rng() % 12); n > 0; --n)
            input += pieces[rng() % pieces.size()] + breaks[rng() % breaks.size()];
        // Every seventh input gets one byte overwritten with a value from 1 to 255. Zero is left
        // out because CheckIniText would take it as the end of the file text.
        if (i % 7 == 0 && !input.empty()) input[rng() % input.size()] = static_cast<char>(rng() % 255 + 1);
        // Adds section, key and value, each behind a zero byte, which is how CheckIniText splits
        // its input. The value is a number from 0 to 999, about one time in four followed by a
        // blank, a z and a quote.
        for (int part = 0; part < 3; ++part) {
            input += '\0';
            input += part == 2 ? std::to_string(rng() % 1000) + (rng() % 4 ? "" : " z\"")
                               : names[rng() % names.size()];
        }
        ASSERT_TRUE(fuzz::CheckIniText(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()))
            << "input " << i << ": " << ::testing::PrintToString(input);
    }
}

}  // namespace
}  // namespace ptz
