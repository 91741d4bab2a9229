// The host's dialog engine with a plug-in record of this test: items bound through access strings to
// a published record, the messages a user's change sends and their order, synchronisation reading
// the record back, and the dialog picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velahost/DialogSession.h"
#include "velahost/HostSession.h"
#include "velahost/XenDialog.h"

namespace {

// Runs the dialog engine against a small record that stands in for a plug-in's data. SetUp writes
// a resource file, attaches it, then publishes the hook and g_record under the names the items
// refer to. The tests open the dialog, change items or the record, and compare the record with the
// calls the hook logged in g_seen. The field offsets in the resource text must match this struct:
// 0, 4, 8 and 56, since the six doubles of points fill 48 bytes.
struct Record {
    int view;
    unsigned flags;
    double points[2][3];
    double speed;
};

Record g_record{};
// One hook call. The flags are copied at that moment, which lets a test tell whether a message
// came before or after the value was stored.
struct Seen {
    int type;
    int id;
    unsigned flags;  // the record's flags when the hook ran
    int changed;
};
std::vector<Seen> g_seen;

void RecordingHook(DialogItemMessage* m) {
    g_seen.push_back({m->messageType, m->itemId, g_record.flags, m->changed});
    m->handled = 1;
    // For text items the hook replaces the shown text on this message, so a value of 2.5 reads
    // "2.5 m/s".
    if (m->messageType == 56 && m->itemType == XEN_ITEM_TEXT)
        std::snprintf(m->text, sizeof(m->text), "%.1f m/s", m->value);
}

class DialogEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        path = (std::filesystem::temp_directory_path() /
                ("dialog-engine-" + std::to_string(::getpid()) + ".rsc"))
                   .string();
        // The mask 0x3C0000 covers bits 18 to 21, so the option item stores its member value
        // shifted left by 18. Item 4 addresses the two rows of points as one flat array and starts
        // disabled.
        std::ofstream(path) << R"({
          "structures": {"Record": {"view": {"offset": 0, "type": "int"}, "flags": {"offset": 4, "type": "uint"},
                                    "points": {"offset": 8, "type": "double[6]"}, "speed": {"offset": 56, "type": "double"}}},
          "itemLists": {"dilt:3": {"title": "Engine", "items": [
            {"type": "tBtn", "id": 1, "hook": 9, "access": "g_record.flags", "mask": "0x800", "label": "Bit 11", "rect": [4, 4, 100, 20]},
            {"type": "oBtn", "id": 2, "hook": 9, "access": "g_record.flags", "mask": "0x3C0000",
             "members": [["Off", 0], ["One", 1], ["Seven", 7]], "rect": [4, 24, 100, 40]},
            {"type": "dTxt", "id": 3, "hook": 9, "access": "g_record.speed", "label": "Speed", "rect": [60, 44, 140, 60]},
            {"type": "dTxt", "id": 4, "hook": 9, "access": "g_record.points[4]", "rect": [60, 64, 140, 80], "enabled": false}]}}})";
        ASSERT_EQ(velahost::AttachTestPlugin("engine", path), XEN_SUCCESS);
        // Record and log are globals shared by the tests, so both are cleared before the hook is
        // published.
        g_record = Record{};
        g_seen.clear();
        static const DialogHookInfo hooks[] = {{9, RecordingHook}};
        ASSERT_EQ(xenDialog_hookPublish(1, hooks), XEN_SUCCESS);
        void* set = xenCExpression_initializeSet(4, 0, 1);
        ASSERT_EQ(xenDialog_publishComplexVariable(set, "Record", "g_record", &g_record), XEN_SUCCESS);
    }
    void TearDown() override {
        velahost::ResetSession();
        std::filesystem::remove(path);
    }
    // Keeps the call order but drops other items' messages, so an expected sequence covers one
    // item only.
    std::vector<int> Types(int id) const {
        std::vector<int> v;
        for (const Seen& s : g_seen)
            if (s.id == id) v.push_back(s.type);
        return v;
    }
    std::string path;
};

TEST_F(DialogEngineTest, OpeningCreatesSynchronisesThenReportsAllCreated) {
    // Set before opening, so the value can only reach the item through the synchronisation that
    // opening performs.
    g_record.speed = 2.5;
    ASSERT_EQ(velahost::OpenDialog(3), XEN_SUCCESS);
    EXPECT_EQ(Types(3), (std::vector<int>{50, 66, 56, 73}));
    DialogBoxP d = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
    ASSERT_NE(d, nullptr);
    char text[64];
    xenDialog_itemGetText(xenDialog_itemGetByTypeAndId(d, XEN_ITEM_TEXT, 3, 0), text, sizeof(text));
    EXPECT_STREQ(text, "2.5 m/s") << "the hook's text of the bound value";
    // The resource has no item list 99.
    EXPECT_EQ(velahost::OpenDialog(99), XEN_ERROR);
}

TEST_F(DialogEngineTest, UserChangeWritesTheRecordBeforeTheHookSeesIt) {
    ASSERT_EQ(velahost::OpenDialog(3), XEN_SUCCESS);
    g_seen.clear();
    ASSERT_EQ(velahost::DialogPress("tBtn", 1), XEN_SUCCESS);
    EXPECT_EQ(g_record.flags, 0x800u);
    // An assertion, because the checks below index g_seen directly and need these entries to
    // exist.
    ASSERT_EQ(Types(1), (std::vector<int>{55, 117, 71, 70, 66, 56}));
    EXPECT_EQ(g_seen[0].flags, 0u) << "55: not stored yet";
    EXPECT_EQ(g_seen[2].flags, 0x800u) << "71: stored";
    EXPECT_EQ(g_seen[2].changed, 1);

    // The same value again: 71 without the changed flag.
    g_seen.clear();
    ASSERT_EQ(velahost::DialogSet("tBtn", 1, "1"), XEN_SUCCESS);
    EXPECT_EQ(g_seen[2].type, 71);
    EXPECT_EQ(g_seen[2].changed, 0);

    // A masked field keeps the other bits.
    ASSERT_EQ(velahost::DialogSet("oBtn", 2, "7"), XEN_SUCCESS);
    // 7 shifted by 18 is 0x1C0000, so the flags become 0x1C0800 and the toggle's bit 11 survives.
    EXPECT_EQ(g_record.flags, 0x800u | (7u << 18));
    // The selection is the member's position in the list, not its value: "Seven" has value 7 but
    // index 2.
    EXPECT_NE(velahost::DialogText(-79).find("\"selected\":2"), std::string::npos);
    ASSERT_EQ(velahost::DialogSet("dTxt", 3, "4.25"), XEN_SUCCESS);
    EXPECT_EQ(g_record.speed, 4.25);
    EXPECT_EQ(velahost::DialogSet("dTxt", 4, "1"), XEN_ERROR) << "a disabled item takes nothing";
    EXPECT_EQ(velahost::DialogSet("dTxt", 9, "1"), XEN_ERROR);
}

TEST_F(DialogEngineTest, SynchReadsTheRecordBack) {
    ASSERT_EQ(velahost::OpenDialog(3), XEN_SUCCESS);
    DialogBoxP d = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
    // The record is changed behind the dialog's back. Flags of 0x40800 give the toggle 1 from bit
    // 11 and the option item 1 from bits 18 to 21.
    g_record.flags = (1u << 18) | 0x800u;
    g_record.points[1][1] = 9.0;
    ASSERT_EQ(xenDialog_itemsSynch(d), XEN_SUCCESS);
    // Starts at a value no item holds, so a read that leaves it untouched fails the first check.
    double v = -1;
    xenDialog_itemGetValue(xenDialog_itemGetByTypeAndId(d, XEN_ITEM_TOGGLEBUTTON, 1, 0), &v);
    EXPECT_EQ(v, 1.0);
    xenDialog_itemGetValue(xenDialog_itemGetByTypeAndId(d, XEN_ITEM_OPTIONBUTTON, 2, 0), &v);
    EXPECT_EQ(v, 1.0);
    xenDialog_itemGetValue(xenDialog_itemGetByTypeAndId(d, XEN_ITEM_TEXT, 4, 0), &v);
    EXPECT_EQ(v, 9.0) << "points[4] is the second point's y";
}

TEST_F(DialogEngineTest, PictureOfTheDialogAndTheClose) {
    ASSERT_EQ(velahost::OpenDialog(3), XEN_SUCCESS);
    const std::string png = path + ".png";
    ASSERT_EQ(velahost::DialogSnapshot(-79, png), XEN_SUCCESS);
    // A size check only shows that something was written; the picture's content is not compared.
    EXPECT_GT(std::filesystem::file_size(png), 100u);
    std::filesystem::remove(png);
    g_seen.clear();
    velahost::CloseDialog();
    EXPECT_EQ(Types(1), std::vector<int>{51});
    EXPECT_EQ(xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr), nullptr);
    // With the dialog closed there is nothing to draw, so the same call now fails.
    EXPECT_EQ(velahost::DialogSnapshot(-79, png), XEN_ERROR);
}

}  // namespace
