/*
 * Checks that IniFile keeps at most 255 characters of its path, so 400 become 255, and turns null
 * into "".
 */
#include <gtest/gtest.h>

#include <string>

#include "ptzlink/api/IniFile.h"

namespace ptz {
namespace {

TEST(IniFileTest, KeepsThePathCutToItsBuffer) {
    EXPECT_STREQ(IniFile(kConfigurationPath).Path(), ".\\VN\\Vireon.ini");
    const std::string longPath(400, 'a');
    EXPECT_EQ(std::string(IniFile(longPath.c_str()).Path()), longPath.substr(0, 255));
    EXPECT_STREQ(IniFile(nullptr).Path(), "");
}

}  // namespace
}  // namespace ptz
