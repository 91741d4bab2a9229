// Item rectangles and state words of dialog items: loaded from a resource item list, read and set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "velahost/HostSession.h"
#include "velahost/XenDialog.h"
#include "velahost/XenResource.h"

namespace {

// Loads two combo boxes from a resource item list into the tool settings, one with a rectangle and
// state and one with neither, then reads and sets both properties through the dialog calls. The
// file is opened first, the items are loaded from it and looked up by type and id, and at the end
// the items are freed before the file is closed.
TEST(DialogItemLayoutTest, LoadedSetAndRead) {
    velahost::ResetSession();
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_dialog_item_layout.rsc";
    std::ofstream(path) << R"({"itemLists": {"dilt:7": [
        {"type": "cmBx", "id": 0, "rect": [10, 20, 110, 40], "state": 16},
        {"type": "cmBx", "id": 1}]}})";
    RscFileHandle file = nullptr;
    ASSERT_EQ(xenResource_openFile(&file, path.c_str(), 0), XEN_SUCCESS);
    ASSERT_EQ(xenToolSettings_loadItems(file, XEN_RTYPE_ITEMLIST, 7), XEN_SUCCESS);
    DialogBoxP toolSettings = xenToolSettings_get();
    DialogItemP first = xenDialog_itemGetByTypeAndId(toolSettings, XEN_ITEM_COMBOBOX, 0, 0);
    DialogItemP second = xenDialog_itemGetByTypeAndId(toolSettings, XEN_ITEM_COMBOBOX, 1, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    ScreenRect rect{};
    // Starts at -1 so that a call reporting success without writing the state would be noticed.
    int state = -1;
    ASSERT_EQ(xenDialog_itemGetRect(first, &rect), XEN_SUCCESS);
    // The resource lists a rectangle as left, top, right, bottom.
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 110);
    EXPECT_EQ(rect.bottom, 40);
    ASSERT_EQ(xenDialog_itemGetState(first, &state), XEN_SUCCESS);
    EXPECT_EQ(state, 16);

    ASSERT_EQ(xenDialog_itemGetRect(second, &rect), XEN_SUCCESS);  // not given: empty
    EXPECT_EQ(rect.right - rect.left, 0);
    // Four different numbers, so a swapped side would show; the bottom is the one checked.
    const ScreenRect set{1, 2, 3, 4};
    ASSERT_EQ(xenDialog_itemSetRect(second, &set), XEN_SUCCESS);
    ASSERT_EQ(xenDialog_itemSetState(second, 0x30), XEN_SUCCESS);
    ASSERT_EQ(xenDialog_itemGetRect(second, &rect), XEN_SUCCESS);
    EXPECT_EQ(rect.bottom, 4);
    ASSERT_EQ(xenDialog_itemGetState(second, &state), XEN_SUCCESS);
    EXPECT_EQ(state, 0x30);

    // A null item or a null output is refused with an error.
    EXPECT_EQ(xenDialog_itemGetRect(nullptr, &rect), XEN_ERROR);
    EXPECT_EQ(xenDialog_itemGetRect(first, nullptr), XEN_ERROR);
    EXPECT_EQ(xenDialog_itemSetState(nullptr, 1), XEN_ERROR);
    xenToolSettings_freeItems();
    xenResource_closeFile(file);
    std::remove(path.c_str());
}

}  // namespace
