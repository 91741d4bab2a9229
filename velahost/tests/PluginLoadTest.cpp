// Loading plug-ins with dlopen: entry, commands, unload event, repeated loads, failures.
#include <gtest/gtest.h>

#include <string>

#include "velahost/HostSession.h"

namespace {

// Each round passes only if nothing of the last load remains: a library still mapped from round
// one would have its entry count carried into round two instead of reading 1 again.
TEST(PluginLoadTest, LoadedAndUnloadedTwiceStartsFreshEachTime) {
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    std::string name = "libvelahost_testplugin";
    for (int round = 0; round < 2; ++round) {
        std::string error;
        ASSERT_EQ(velahost::LoadPlugin(TEST_PLUGIN_PATH, "", &error), XEN_SUCCESS) << error;
        EXPECT_EQ(velahost::LoadedPlugins(), std::vector<std::string>{name});
        EXPECT_EQ(velahost::RegisteredCommands(name), std::vector<uint32_t>{0x7F010000});
        // Messages are cleared after the load, so the two counted below come from the key-in and
        // the unload alone.
        velahost::ClearMessages();
        ASSERT_EQ(velahost::Keyin("0x7F010000 world"), XEN_SUCCESS);
        ASSERT_EQ(velahost::UnloadPlugin(name), XEN_SUCCESS);
        auto m = velahost::Messages();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].text, "hello world (entries 1, command 0x7F010000)");  // static state is new
        EXPECT_EQ(m[1].text, "unloading");
        EXPECT_TRUE(velahost::LoadedPlugins().empty());
        EXPECT_EQ(velahost::RunCommand(0x7F010000, ""), XEN_ERROR);  // gone with the plug-in
    }
    // The name is no longer loaded after the second round, so one more unload must report an
    // error.
    EXPECT_EQ(velahost::UnloadPlugin(name), XEN_ERROR);
}

TEST(PluginLoadTest, KeyinsOfCommandNumbersThatAreNoNumberOrTooLargeAreRefused) {
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    std::string error;
    ASSERT_EQ(velahost::LoadPlugin(TEST_PLUGIN_PATH, "", &error), XEN_SUCCESS) << error;
    // The values cover different faults: the first overflows even 64 bits, and 0x17F010000 cut to
    // 32 bits would be 0x7F010000, the loaded command. The rest have no digits or a bad one, which
    // a parser stopping early could miss.
    for (const char* text : {"0xFFFFFFFFFFFFFFFFFFFF", "0x17F010000 world", "0xZZ", "0x", "0x7F01000g"}) {
        velahost::ClearMessages();
        EXPECT_EQ(velahost::Keyin(text), XEN_ERROR) << text;
        auto m = velahost::Messages();
        ASSERT_EQ(m.size(), 1u) << text;
        EXPECT_EQ(m[0].text, std::string("Unknown command: ") + text);
    }
    // An upper-case prefix and lower-case digits name the same command.
    EXPECT_EQ(velahost::Keyin("0X7f010000 world"), XEN_SUCCESS);
    velahost::ResetSession();
}

TEST(PluginLoadTest, LibrariesThatCannotBeEnteredAreRefused) {
    velahost::ResetSession();
    std::string error;
    EXPECT_EQ(velahost::LoadPlugin("/nonexistent/libnothing.so", "", &error), XEN_ERROR);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(velahost::LoadPlugin(NOENTRY_PLUGIN_PATH, "", &error), XEN_ERROR);
    // The error must name the entry that was looked up, so a library that opens but lacks it can
    // be told from one that is not found.
    EXPECT_NE(error.find("XenMain"), std::string::npos);
    EXPECT_TRUE(velahost::LoadedPlugins().empty());
}

}  // namespace
