// NavInfo's option parser, mode keywords, qualifier bindings, speed units and speed scaling,
// on the plug-in code linked into this test with the host underneath.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "frame/Settings.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "testing/PluginSession.h"
#include "velahost/HostSession.h"
#include "velahost/XenDialog.h"

namespace {

class NavInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        navlens::testing::ResetSessions();
        velahost::CreateEmptyModel(1000.0, true, true);
        velahost::AttachTestPlugin(navlens::testing::kPluginName, navlens::testing::kResourcePath);
        info = NavInfo();
    }
    void TearDown() override { navlens::testing::ResetSessions(); }
    NavInfo info;
};

TEST_F(NavInfoTest, DefaultsFollowTheActiveModelUnits) {
    EXPECT_DOUBLE_EQ(info.eyeHeight, 1727.2);
    EXPECT_TRUE(info.accelerate);
    EXPECT_TRUE(info.continuous);
    EXPECT_FALSE(info.collision);
    EXPECT_EQ(info.shiftKey, Slide);
    EXPECT_EQ(info.altMouse, Glide);
    // The string list number starts at -1, whereas rscID is cleared to 0; rollAngle starts at -1.0
    // as well.
    EXPECT_EQ(info.rscTitleStrListID, -1);
    EXPECT_DOUBLE_EQ(info.rollAngle, -1.0);
}

TEST_F(NavInfoTest, OptionStrings) {
    struct Case {
        const char* options;
        void (*check)(const NavInfo&);
    };
    // Among them the cases cover names and mode keywords in either case, an unknown name that is
    // skipped together with its value, and runs of blanks and equals signs that act as one
    // separator.
    const Case cases[] = {
        {"key=DOLLY mouse=FLY collision=1",
         [](const NavInfo& n) {
             EXPECT_EQ(n.key, Dolly);
             EXPECT_EQ(n.mouse, Fly);
             EXPECT_TRUE(n.collision);
         }},
        // A name without a value at the end is ignored.
        {"height 1 key",
         [](const NavInfo& n) {
             // A blank separates a name from its value just as an equals sign does, so height
             // takes the 1.
             EXPECT_TRUE(n.height);
             EXPECT_EQ(n.key, Walk);
         }},
        {"KEY=fly", [](const NavInfo& n) { EXPECT_EQ(n.key, Fly); }},
        {"mouse=RUN shiftMouse=navigate",
         [](const NavInfo& n) {
             // RUN is no mode keyword and leaves Walk. Parsing goes on after it, so shiftMouse is
             // still set.
             EXPECT_EQ(n.mouse, Walk);
             EXPECT_EQ(n.shiftMouse, Navigate);
         }},
        {"continuous=0 accelerate=-3 centerAnchor=2",
         [](const NavInfo& n) {
             // A flag is on for a value above zero: 0 and -3 turn it off, 2 turns it on.
             EXPECT_FALSE(n.continuous);
             EXPECT_FALSE(n.accelerate);
             EXPECT_TRUE(n.centerAnchor);
         }},
        {"rscID=101 rscType=1684630644 rscTitleStrListID=4 rscTitleID=7 rollAngle=12.5 title=Walkthrough "
         "rscApp=navlens",
         [](const NavInfo& n) {
             EXPECT_EQ(n.rscID, 101);
             EXPECT_EQ(n.rscType, 1684630644);
             EXPECT_EQ(n.rscTitleStrListID, 4);
             EXPECT_EQ(n.rscTitleID, 7);
             EXPECT_DOUBLE_EQ(n.rollAngle, 12.5);
             EXPECT_STREQ(n.title, "Walkthrough");
             EXPECT_STREQ(n.rscApp, "navlens");
         }},
        {"unknown=5   ==  key = tilt", [](const NavInfo& n) { EXPECT_EQ(n.key, Tilt); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        NavInfo n;
        // The parser works on a private copy, so the comparison after the call shows whether it
        // wrote into the buffer.
        std::string copy = c.options;
        n.ParseOptions(copy.data());
        EXPECT_TRUE(n.optionsGiven);
        EXPECT_EQ(copy, c.options);  // the caller's text is not cut up
        c.check(n);
    }
    // A null option string still counts as options given, which matters because LoadItemList does
    // nothing until that flag is set.
    NavInfo none;
    none.ParseOptions(nullptr);
    EXPECT_TRUE(none.optionsGiven);
}

// Text longer than its field keeps one byte for the terminator, hence the expected length of
// sizeof minus 1.
TEST_F(NavInfoTest, LongTextOptionsAreCutToTheirFields) {
    std::string app(5000, 'a'), title(2000, 't');
    info.SetOption("rscApp", app.c_str());
    info.SetOption("title", title.c_str());
    EXPECT_EQ(std::strlen(info.rscApp), sizeof(info.rscApp) - 1);
    EXPECT_EQ(std::strlen(info.title), sizeof(info.title) - 1);
    info.SetOption("rscID", "99999999999999");  // out of range: clamped, not undefined
    EXPECT_EQ(info.rscID, 2147483647);
    // A null name or a null value makes SetOption do nothing, so height keeps its default of
    // false.
    info.SetOption(nullptr, "1");
    info.SetOption("height", nullptr);
    EXPECT_FALSE(info.height);
    // The reset returns the resource numbers to their own starting values: 0 for rscID but -1 for
    // rscTitleID.
    info.ResetResourceOptions();
    EXPECT_EQ(info.rscApp[0], 0);
    EXPECT_EQ(info.rscID, 0);
    EXPECT_EQ(info.rscTitleID, -1);
}

// The mask bits 4 and 8 select the shift and ctrl bindings, and both together, 12, select alt.
// With bit 0x10 set the plain binding is used, even when 4 is set too. The four key bindings
// differ from one another, so a wrong choice cannot go unnoticed.
TEST_F(NavInfoTest, QualifierSelectsBindings) {
    info.key = Fly;
    info.shiftKey = Float;
    info.ctrlKey = Turn;
    info.altKey = Dolly;
    info.mouse = Swivel;
    info.altMouse = Glide;
    const struct {
        int qualifier;
        bool isKey;
        NavigationMode expected;
    } cases[] = {{0, true, Fly},    {4, true, Float},      {8, true, Turn},    {12, true, Dolly},
                 {0x10, true, Fly}, {4 | 0x10, true, Fly}, {12, false, Glide}, {0, false, Swivel}};
    for (const auto& c : cases)
        EXPECT_EQ(info.ModeForQualifier(c.qualifier, c.isKey), c.expected) << c.qualifier;
}

TEST_F(NavInfoTest, SpeedsShowInKilometresOrMilesPerHour) {
    EXPECT_EQ(SpeedUnitSystem(), 2);
    EXPECT_NEAR(ToDisplaySpeed(1.341), 4.8276, 1e-9);
    EXPECT_NEAR(FromDisplaySpeed(4.8276), 1.341, 1e-12);
    velahost::CreateEmptyModel(304.8, false, true);
    EXPECT_EQ(SpeedUnitSystem(), 1);
    EXPECT_NEAR(ToDisplaySpeed(1.341), 3.000, 0.001);
    EXPECT_NEAR(FromDisplaySpeed(ToDisplaySpeed(1.788)), 1.788, 1e-12);
}

TEST_F(NavInfoTest, ScaleSpeedScalesOneSetAndReportsOnlyWhenAsked) {
    navInfo() = NavInfo();
    velahost::ClearMessages();
    navInfo().ScaleSpeed(0, 1.1, false);
    EXPECT_DOUBLE_EQ(navInfo().mouseWalkSpeed, 1.341 * 1.1);
    EXPECT_DOUBLE_EQ(navInfo().keyWalkSpeed, 1.341 * 1.1);
    EXPECT_DOUBLE_EQ(navInfo().mouseFlySpeed, 1.788);
    EXPECT_NEAR(g_guiItemsData().walkSpeedDisplay, ToDisplaySpeed(1.341 * 1.1), 1e-12);
    EXPECT_TRUE(velahost::Messages().empty());
    for (double bad : {-2.0, 0.0, std::nan("")}) navInfo().ScaleSpeed(1, bad, true);
    EXPECT_DOUBLE_EQ(navInfo().mouseFlySpeed, 1.788);
    EXPECT_TRUE(velahost::Messages().empty());
    navInfo().ScaleSpeed(7, 2.0, true);  // any other index: the third speed
    EXPECT_DOUBLE_EQ(navInfo().keyMoveSpeed, 2.682);
    auto messages = velahost::Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, 12);
    EXPECT_EQ(messages[0].text, "Move key speed 9.66 km/h");
    EXPECT_EQ(messages[1].text, "Move mouse speed 9.66 km/h");
    navInfo() = NavInfo();
}

// The byte positions follow from the layout: eye height at 0, bindings at 8, flags at 12 and the
// three path offsets from 16. The last offset fills bytes 32 to 39, so the top byte of -2.0, 0xC0,
// lands at 39. Moving a field would make stored preferences unreadable.
TEST_F(NavInfoTest, PreferenceAndModelRecordsAreLittleEndian) {
    PreferenceRecord r;
    r.eyeHeight = 1.0;
    r.bindings = 0x87654321u;
    r.flags = 0x00010400u;
    r.pathOffsets[2] = -2.0;
    auto bytes = EncodePreferences(r);
    EXPECT_EQ(bytes[7], 0x3F);  // 1.0 = 0x3FF0000000000000
    EXPECT_EQ(bytes[6], 0xF0);
    EXPECT_EQ(bytes[8], 0x21);
    EXPECT_EQ(bytes[11], 0x87);
    EXPECT_EQ(bytes[13], 0x04);
    EXPECT_EQ(bytes[14], 0x01);
    EXPECT_EQ(bytes[39], 0xC0);
    for (size_t i = 40; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
    PreferenceRecord back;
    // Twelve bytes hold the eye height and the bindings but end before the flags, which therefore
    // keep their default of 0.
    EXPECT_EQ(DecodePreferences(bytes.data(), 12, &back), 12u);  // only what the data covers
    EXPECT_EQ(back.bindings, r.bindings);
    EXPECT_EQ(back.flags, 0u);
    ModelRecord m;
    m.collision = -1;
    auto mb = EncodeModelRecord(m);
    // The value -1 is stored in two's complement, so its lowest byte at offset 52 is 0xFF and
    // decoding restores the sign.
    EXPECT_EQ(mb[52], 0xFF);
    EXPECT_EQ(DecodeModelRecord(mb.data()).collision, -1);
}

}  // namespace

namespace {

constexpr int kItemListType = int(XEN_RTYPE('d', 'i', 'l', 't'));

TEST_F(NavInfoTest, ItemListLoadsOnceAndTheTitleEveryTime) {
    info.LoadItemList();  // no options given: nothing
    EXPECT_EQ(xenDialog_itemGetByTypeAndId(xenToolSettings_get(), XEN_ITEM_TOGGLEBUTTON, 29, 0), nullptr);
    std::string options = "rscID=1 rscType=" + std::to_string(kItemListType) + " title=Walkthrough";
    info.ParseOptions(options.data());
    info.LoadItemList();
    EXPECT_TRUE(info.itemListLoaded);
    EXPECT_NE(xenDialog_itemGetByTypeAndId(xenToolSettings_get(), XEN_ITEM_TOGGLEBUTTON, 29, 0), nullptr);
    EXPECT_NE(xenDialog_itemGetByTypeAndId(xenToolSettings_get(), XEN_ITEM_TEXT, 1, 0), nullptr);
    // A missing resource leaves the items as they are; the title comes from a string list entry.
    NavInfo other;
    std::string more =
        "rscID=999 rscType=" + std::to_string(kItemListType) + " rscTitleStrListID=5 rscTitleID=2";
    other.ParseOptions(more.data());
    // This second object has not loaded a list yet, so it tries resource 999. The failed lookup is
    // silent and does not remove item 29, which the first object loaded.
    other.LoadItemList();
    EXPECT_STREQ(other.title, "Fly");
    EXPECT_NE(xenDialog_itemGetByTypeAndId(xenToolSettings_get(), XEN_ITEM_TOGGLEBUTTON, 29, 0), nullptr);
    EXPECT_TRUE(velahost::Messages().empty());
}

TEST_F(NavInfoTest, ItemListFromAFileThatCannotBeReadReportsTheError) {
    // The session from SetUp already has a working plug-in attached, so it is reset and rebuilt
    // with a resource path that cannot be opened.
    velahost::ResetSession();
    velahost::CreateEmptyModel(1000.0, true, true);
    velahost::AttachTestPlugin("broken", "/nonexistent/broken.rsc");
    std::string options = "rscID=1 rscType=" + std::to_string(kItemListType);
    info.ParseOptions(options.data());
    info.LoadItemList();
    auto m = velahost::Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].field, "error");
    EXPECT_EQ(m[0].text, "NAVLENS: Error loading item list");
    info.LoadItemList();  // tried once only
    EXPECT_EQ(velahost::Messages().size(), 1u);
}

}  // namespace
