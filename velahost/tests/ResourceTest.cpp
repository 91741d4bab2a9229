// Resource files: the user preference file with typed resources, string lists and their
// formatting, and application settings records of a model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velahost/HostSession.h"
#include "velahost/ViewManager.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"
#include "velahost/XenSettings.h"

namespace {

constexpr uint32_t kType = XEN_RTYPE('t', 'E', 's', 't');

// Gives each test an empty model and a folder of its own for preference and plug-in resource
// files. The process id in the folder name keeps test processes running at the same time apart.
class ResourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        velahost::CreateEmptyModel(1000.0, true, true);
        dir = std::filesystem::temp_directory_path() / ("velahost-rsc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        velahost::SetPreferenceFile((dir / "user.prefs").string());
    }
    void TearDown() override {
        // The session is reset before its folder is deleted, so no session that was set up with
        // these paths outlives the files.
        velahost::ResetSession();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Opens the same file three times, so each stage checks what the previous one saved and not what
// is still in memory. The second argument of the open is 1 for changing the file and 0 for reading
// it only.
TEST_F(ResourceTest, PreferenceFileRoundTrips) {
    RscFileHandle f = nullptr;
    ASSERT_EQ(xenDialog_userPrefFileOpen(&f, 1), XEN_SUCCESS);
    EXPECT_EQ(xenResource_load(f, kType, 1), nullptr);  // a new file is empty
    // The zero in the middle and the 255 at the top of the byte range show that content is kept by
    // its length and not as text.
    const uint8_t bytes[5] = {1, 2, 3, 0, 255};
    ASSERT_EQ(xenResource_add(f, kType, 1, bytes, 5), XEN_SUCCESS);
    EXPECT_EQ(xenResource_add(f, kType, 1, bytes, 5), XEN_ERROR);  // already there
    ASSERT_EQ(xenResource_add(f, kType, 2, nullptr, 0), XEN_SUCCESS);
    xenResource_closeFile(f);

    ASSERT_EQ(xenDialog_userPrefFileOpen(&f, 1), XEN_SUCCESS);
    // The loaded pointer is both the content and the key for the later calls: size, write, delete
    // and free all take it without the file handle.
    auto* r = static_cast<uint8_t*>(xenResource_load(f, kType, 1));
    ASSERT_NE(r, nullptr);
    uint32_t size = 0;
    ASSERT_EQ(xenResource_querySize(r, &size), XEN_SUCCESS);
    ASSERT_EQ(size, 5u);
    EXPECT_EQ(0, std::memcmp(r, bytes, 5));
    // A change is made in the loaded bytes and reaches the file only through the write call.
    r[0] = 42;
    ASSERT_EQ(xenResource_write(r), XEN_SUCCESS);
    xenResource_free(r);
    void* empty = xenResource_load(f, kType, 2);
    // A resource of size 0 still loads as a non-null pointer, which tells it from one that is
    // absent, as id 2 is after its deletion.
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(xenResource_querySize(empty, &size), XEN_SUCCESS);
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(xenResource_delete(empty), XEN_SUCCESS);
    xenResource_closeFile(f);

    ASSERT_EQ(xenDialog_userPrefFileOpen(&f, 0), XEN_SUCCESS);
    r = static_cast<uint8_t*>(xenResource_load(f, kType, 1));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 42);
    EXPECT_EQ(xenResource_write(r), XEN_ERROR);  // read-only
    EXPECT_EQ(xenResource_load(f, kType, 2), nullptr);
    xenResource_free(r);
    xenResource_closeFile(f);
    uint32_t s;
    EXPECT_EQ(xenResource_querySize(r, &s), XEN_ERROR);  // released
    velahost::SetPreferenceFile("");
    EXPECT_EQ(xenDialog_userPrefFileOpen(&f, 1), XEN_ERROR);
    // A failed open also sets the handle to null, so the value of the file closed above does not
    // stay in it.
    EXPECT_EQ(f, nullptr);
}

// A write of a resource that is already in the file is saved like an added one, in every session,
// and each save replaces the file whole: a reader of the old file keeps the old content.
TEST_F(ResourceTest, EveryWriteIsSavedAndReplacesTheFile) {
    const std::string path = (dir / "user.prefs").string();
    RscFileHandle f = nullptr;
    const uint8_t first[2] = {1, 1};
    ASSERT_EQ(xenDialog_userPrefFileOpen(&f, 1), XEN_SUCCESS);
    ASSERT_EQ(xenResource_add(f, kType, 7, first, 2), XEN_SUCCESS);
    xenResource_closeFile(f);
    for (uint8_t value : {2, 3, 9, 4}) {
        const std::string before = (dir / ("before-" + std::to_string(value))).string();
        // A hard link gives the present file a second name. Were a save to write in place, both
        // names would show the new content; with a replaced file, this one still leads to the old.
        std::filesystem::create_hard_link(path, before);
        ASSERT_EQ(xenDialog_userPrefFileOpen(&f, 1), XEN_SUCCESS);
        auto* r = static_cast<uint8_t*>(xenResource_load(f, kType, 7));
        ASSERT_NE(r, nullptr);
        // Kept for the check of the old file below; it is 1, 2, 3 and 9 over the four rounds.
        const uint8_t previous = r[0];
        r[0] = value;
        ASSERT_EQ(xenResource_write(r), XEN_SUCCESS);
        xenResource_free(r);
        xenResource_closeFile(f);

        ASSERT_EQ(xenDialog_userPrefFileOpen(&f, 0), XEN_SUCCESS);
        r = static_cast<uint8_t*>(xenResource_load(f, kType, 7));
        ASSERT_NE(r, nullptr);
        // The cast makes the message print a number, since a uint8_t is streamed as a character.
        EXPECT_EQ(r[0], value) << "the write of " << int(value) << " was not saved";
        EXPECT_EQ(r[1], 1);
        xenResource_free(r);
        xenResource_closeFile(f);
        // The old file is untouched: the save wrote a new one and renamed it over the name.
        EXPECT_FALSE(std::filesystem::equivalent(path, before));
        std::ifstream old(before);
        std::string text((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
        char hex[8];
        // The file holds content as hex text, two digits a byte. The second byte is 1 throughout,
        // so the first round looks for "0101" in the old file and the second for "0201".
        std::snprintf(hex, sizeof(hex), "%02x01", previous);
        EXPECT_NE(text.find(hex), std::string::npos) << text;
    }
    // No temporary file is left beside it.
    int files = 0;
    // A name counts when it starts with "user.prefs", which would include a temporary name built
    // on it; the "before-" links do not count.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.path().filename().string().rfind("user.prefs", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(ResourceTest, StringListsFormatSafely) {
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before the plug-in is attached to it. String lists are keyed by list id,
    // then by string id; an entry is either plain text or text with an info number.
    std::ofstream((dir / "p.rsc").string())
        << R"({"stringLists": {"4": {"3": "%s speed %.2f %s", "7": "x"}, "6": {"1": {"text": "Walk", "info": 0},
                                                                          "3": {"text": "Fly", "info": 1}}}})";
    velahost::AttachTestPlugin("p", (dir / "p.rsc").string());
    char out[64];
    ASSERT_EQ(xenOutput_rscsPrintf(out, sizeof(out), nullptr, 4, 3, "Walk", 4.8276, "km/h"), XEN_SUCCESS);
    EXPECT_STREQ(out, "Walk speed 4.83 km/h");
    char tiny[6];
    // Six bytes hold five characters and the terminator, so "Walk speed 1.00 m" is cut after the
    // space. Cutting still counts as success.
    ASSERT_EQ(xenOutput_rscsPrintf(tiny, sizeof(tiny), nullptr, 4, 3, "Walk", 1.0, "m"), XEN_SUCCESS);
    EXPECT_STREQ(tiny, "Walk ");  // cut, terminated
    // List 4 has no string 4. The call fails and also empties the buffer, so the text of the
    // earlier call cannot be taken for a result.
    EXPECT_EQ(xenOutput_rscsPrintf(out, sizeof(out), nullptr, 4, 4), XEN_ERROR);
    EXPECT_STREQ(out, "");
    ASSERT_EQ(xenResource_loadFromStringList(out, sizeof(out), nullptr, 4, 7), XEN_SUCCESS);
    EXPECT_STREQ(out, "x");
    StringListP list = xenStringList_load(nullptr, 6);
    ASSERT_EQ(xenStringList_count(list), 2);
    const char* text;
    int info;
    // Members are reached by position from 0, not by id: the string with id 3 is at index 1, and
    // index 2 is past the end of this list of two.
    ASSERT_EQ(xenStringList_getMember(&text, &info, list, 1), XEN_SUCCESS);
    EXPECT_STREQ(text, "Fly");
    EXPECT_EQ(info, 1);
    EXPECT_EQ(xenStringList_getMember(&text, &info, list, 2), XEN_ERROR);
    // The loaded list belongs to the caller and is given back here; text points at a string got
    // from it and is not used afterwards.
    xenStringList_destroy(list);
    velahost::ClearMessages();
    xenOutput_rscPrintf(XEN_FIELD_PROMPT, nullptr, 4, 3, "Fly", 2.0, "mph");
    ASSERT_EQ(velahost::Messages().size(), 1u);
    EXPECT_EQ(velahost::Messages()[0].field, "prompt");
    EXPECT_EQ(velahost::Messages()[0].text, "Fly speed 2.00 mph");
}

TEST_F(ResourceTest, SpritesComeFromThePluginFileAndDrawCentredOnTheirPoint) {
    std::ofstream((dir / "s.rsc").string())
        << R"({"sprites": {"7": {"rows": ["R.R", ".G.", "R.R"], "palette": {"R": "#ff0000", "G": "#00ff00"}}}})";
    velahost::AttachTestPlugin("s", (dir / "s.rsc").string());
    ISprite* sprite = IViewManager::GetManager().LoadSpriteFromRsrc(7, nullptr);
    ASSERT_NE(sprite, nullptr);
    int w = 0, h = 0;
    sprite->GetSize(&w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
    // An id that the file does not define gives null and no placeholder sprite.
    EXPECT_EQ(IViewManager::GetManager().LoadSpriteFromRsrc(8, nullptr), nullptr);
    struct Drawer : IViewTransients {
        ISprite* sprite;
        void DrawTransients(ViewContext* c, bool) override {
            DPoint3d origin{0, 0, 0};
            c->GetIViewDraw()->DrawSprite(sprite, &origin, nullptr, 0);
        }
    } drawer;
    // The sprite is set before the handler is registered, because DrawTransients reads it whenever
    // the view is drawn.
    drawer.sprite = sprite;
    IViewManager::GetManager().AddViewTransientHandler(&drawer);
    FullUpdateInfo info{};
    IViewManager::GetManager().UpdateView(IViewManager::GetManager().GetViewport(0), 0, 1, info);
    // The manager was given the address of a local object, so it has to be dropped before the test
    // returns.
    IViewManager::GetManager().DropViewTransientHandler(&drawer);
    // View 0 shows the origin at pixel (200, 150).
    EXPECT_EQ(velahost::PixelAt(0, 200, 150), 0xFF00FF00u);
    // The sprite is 3 by 3, so its middle G falls on (200, 150) and its top left R one pixel up
    // and to the left. Red is in the lowest byte of the pixel value: #ff0000 reads as 0xFF0000FF.
    EXPECT_EQ(velahost::PixelAt(0, 199, 149), 0xFF0000FFu);
    EXPECT_EQ(velahost::PixelAt(0, 200, 149), 0xFF302820u);  // '.' is not drawn
}

TEST_F(ResourceTest, ApplicationSettingsRoundTripPerModel) {
    ApplicationSettings* s =
        IOrbSettings::GetCurrentSettings().GetModelApplicationSettings(xenModelRef_getActive());
    ASSERT_NE(s, nullptr);
    const double data[2] = {1.5, -2.5};
    ASSERT_EQ(s->SaveSetting(0x00670000, 1, data, sizeof(data)), XEN_SUCCESS);
    XAttributeHandle h;
    ASSERT_TRUE(h.Init(s, 0x00670000, 1));
    ASSERT_EQ(h.GetSize(), sizeof(data));
    // The handle keeps its copy when the record is replaced.
    const double other[1] = {9};
    ASSERT_EQ(s->SaveSetting(0x00670000, 1, other, sizeof(other)), XEN_SUCCESS);
    // The first record had 16 bytes and its replacement has 8, so a handle that looked at the live
    // record would have no second double to read.
    EXPECT_EQ(static_cast<const double*>(h.PeekData())[1], -2.5);
    XAttributeHandle missing;
    EXPECT_FALSE(missing.Init(s, 0x00670000, 2));
    EXPECT_EQ(missing.PeekData(), nullptr);
    // Null settings make Init fail like a missing record does, so the null got for a null model
    // below can be passed on to it.
    EXPECT_FALSE(missing.Init(nullptr, 0x00670000, 1));
    // Null data with a size above zero is refused.
    EXPECT_EQ(s->SaveSetting(1, 1, nullptr, 4), XEN_ERROR);
    // Another model has its own records.
    velahost::CreateEmptyModel(1000.0, true, true);
    // Settings are fetched again through the model that is active now; the same two ids that held
    // a record in the first model find nothing here.
    ApplicationSettings* s2 =
        IOrbSettings::GetCurrentSettings().GetModelApplicationSettings(xenModelRef_getActive());
    XAttributeHandle h2;
    EXPECT_FALSE(h2.Init(s2, 0x00670000, 1));
    EXPECT_EQ(IOrbSettings::GetCurrentSettings().GetModelApplicationSettings(nullptr), nullptr);
}

}  // namespace
