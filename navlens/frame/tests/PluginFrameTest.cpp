// The real plug-in library loaded into the stand-in host: its registrations, its published
// record and its settings kept in the preference file and in the model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/Settings.h"
#include "state/GuiItemsData.h"
#include "testing/PluginSession.h"
#include "velahost/HostSession.h"
#include "velahost/Tools.h"
#include "velahost/XenDialog.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"
#include "velahost/XenSettings.h"
#include "velahost/XenSystem.h"

namespace {

const char* const kPlugin = "libnavlens";

// Returns a copy of the stored preference, made before the resource is freed. If the file cannot
// be opened, size is left untouched; if the file opens but holds no such resource, size becomes 0.
// Callers can tell the two apart by presetting size.
std::vector<uint8_t> ReadPreference(uint32_t* size = nullptr) {
    RscFileHandle f = nullptr;
    std::vector<uint8_t> out;
    if (xenDialog_userPrefFileOpen(&f, 0) != XEN_SUCCESS) return out;
    void* r = xenResource_load(f, kPreferenceType, kPreferenceId);
    uint32_t n = 0;
    if (r && xenResource_querySize(r, &n) == XEN_SUCCESS)
        out.assign(static_cast<uint8_t*>(r), static_cast<uint8_t*>(r) + n);
    if (size) *size = r ? n : 0;
    xenResource_free(r);
    xenResource_closeFile(f);
    return out;
}

// Opening with mode 1 has to create the file, because SetUp removes it. An existing resource is
// deleted first so that one record is left under this type and number. A failed ASSERT returns
// from this helper, not from the calling test.
void WritePreference(const void* data, uint32_t size) {
    RscFileHandle f = nullptr;
    ASSERT_EQ(xenDialog_userPrefFileOpen(&f, 1), XEN_SUCCESS);
    if (void* old = xenResource_load(f, kPreferenceType, kPreferenceId)) xenResource_delete(old);
    ASSERT_EQ(xenResource_add(f, kPreferenceType, kPreferenceId, data, size), XEN_SUCCESS);
    xenResource_closeFile(f);
}

// Reads the record from the active model, not from the plug-in's memory, so callers send the
// save-settings event first. A wrong size or an absent record is reported, and without a valid
// handle a default record is returned instead of decoding.
ModelRecord StoredModelRecord() {
    ApplicationSettings* s =
        IOrbSettings::GetCurrentSettings().GetModelApplicationSettings(xenModelRef_getActive());
    XAttributeHandle h;
    EXPECT_TRUE(h.Init(s, kModelHandlerId, kModelRecordId));
    EXPECT_EQ(h.GetSize(), kModelRecordSize);
    return h.IsValid() ? DecodeModelRecord(static_cast<const uint8_t*>(h.PeekData())) : ModelRecord{};
}

class PluginFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        velahost::ResetSession();
        velahost::CreateEmptyModel(1000.0, true, true);
        prefs = (std::filesystem::temp_directory_path() /
                 ("navlens-prefs-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
        std::filesystem::remove(prefs);
        velahost::SetPreferenceFile(prefs);
    }
    void TearDown() override {
        velahost::ResetSession();
        std::filesystem::remove(prefs);
    }
    void Load() {
        std::string error;
        ASSERT_EQ(velahost::LoadPlugin(navlens::testing::kPluginPath, "", &error), XEN_SUCCESS) << error;
        data = static_cast<GuiItemsData*>(xenDialog_findPublishedVariable("g_guiItemsData"));
        ASSERT_NE(data, nullptr);
    }
    void Unload() { ASSERT_EQ(velahost::UnloadPlugin(kPlugin), XEN_SUCCESS); }
    std::string prefs;
    GuiItemsData* data = nullptr;
};

TEST_F(PluginFrameTest, XenMainRegistersCommandsHooksAndTheRecord) {
    Load();
    std::vector<uint32_t> expected = {0x01010000, 0x01020000, 0x01030000, 0x01040000, 0x01040100, 0x01040200,
                                      0x01040300, 0x01040400, 0x01040500, 0x01040600, 0x01040700, 0x01040800,
                                      0x01040900, 0x01040A00, 0x01050000, 0x01060000, 0x02040000, 0x020B0000,
                                      0x020A0000, 0x020A0100, 0x020A0200};
    for (uint32_t vv : {1, 2, 5, 6, 3, 4}) expected.push_back(0x02010000 | vv << 8);
    for (uint32_t vv : {5, 6, 1, 2}) expected.push_back(0x02030000 | vv << 8);
    for (uint32_t group : {0x0202, 0x0205, 0x0209, 0x0204, 0x0206, 0x0207, 0x0208})
        for (uint32_t vv = 1; vv <= 4; ++vv) expected.push_back(group << 16 | vv << 8);
    for (uint32_t n : {0x02010700, 0x02010800, 0x02020500, 0x02020600, 0x020B0100, 0x020B0200, 0x020C0100,
                       0x02100000, 0x02110000, 0x02020700, 0x020D0000, 0x020E0000, 0x020F0000})
        expected.push_back(n);
    ASSERT_EQ(expected.size(), 72u);
    EXPECT_EQ(velahost::RegisteredCommands(kPlugin), expected);

    std::vector<int> hooks = {1, 2, 3, 4, 6, 7, 5};
    for (int id = 8; id <= 33; ++id) hooks.push_back(id);
    EXPECT_EQ(velahost::PublishedHooks(kPlugin), hooks);
    DialogItemMessage message{};
    message.messageType = 71;
    message.handled = 1;
    EXPECT_EQ(velahost::CallDialogHook(21, &message), XEN_SUCCESS);
    EXPECT_EQ(message.handled, 0);  // 71 is not one of the sections hook's messages
    EXPECT_EQ(velahost::CallDialogHook(34, &message), XEN_ERROR);

    // Without stored preferences the record is zero but for the view, the flags rebuilt from the
    // defaults (camera handles, all sections shown with the camera section open, continuous,
    // accelerate, live update, edit mode 1) and the eye height.
    EXPECT_EQ(data->view, 8);
    EXPECT_EQ(data->flags, 0x10000u | 0x80u | 0x2u | 0x4000u | 0x1000u | 0x1u | (1u << 18));
    EXPECT_DOUBLE_EQ(data->eyeHeight, 1727.2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    for (size_t i = 4; i < sizeof(GuiItemsData); ++i) {
        if (i < 272 || (i >= 280 && i < 320) || i >= 324) {
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
    // Nothing is written at start-up.
    EXPECT_FALSE(std::filesystem::exists(prefs));
}

TEST_F(PluginFrameTest, PreferencesWrittenAtUnloadAreReadAtLoad) {
    PreferenceRecord stored;
    stored.eyeHeight = 1600.0;
    // Each binding takes four bits, starting with key in the lowest: the final 7 is key, the 1
    // before it shiftKey, and the leading 5 altMouse.
    stored.bindings = 0x58369217u;  // key 7 Dolly, shiftKey 1 Fly, ... altMouse 5 Swivel
    // Bits 3 and 30 have no names here but must survive loading and saving unchanged, as the
    // comparison of flags and bytes demands.
    stored.flags = GuiFlags::kHeight | GuiFlags::kCollision | GuiFlags::kOffsetPath | (1u << 3) | (1u << 30) |
                   GuiFlags::kShowCameraHandles | (5u << GuiFlags::kEditModeShift);
    stored.pathOffsets[0] = 100;
    stored.pathOffsets[1] = 200;
    stored.pathOffsets[2] = 300;
    auto bytes = EncodePreferences(stored);
    WritePreference(bytes.data(), kPreferenceSize);
    // The second round loads what the first one wrote, so a value that drifts on each save would
    // be caught.
    for (int round = 0; round < 2; ++round) {  // loaded and unloaded twice
        SCOPED_TRACE(round);
        Load();
        EXPECT_DOUBLE_EQ(data->eyeHeight, 1600.0);
        EXPECT_EQ(data->flags, stored.flags);
        EXPECT_DOUBLE_EQ(data->pathOffsets[1], 200);
        // The flags' mirrors reach the model record: height and collision are on.
        velahost::SendSaveSettingsEvent();
        // The new model had no record of its own, so these values can only have come from the
        // preference flags.
        ModelRecord m = StoredModelRecord();
        EXPECT_EQ(m.height, 1);
        EXPECT_EQ(m.collision, 1);
        Unload();
        uint32_t size = 0;
        std::vector<uint8_t> written = ReadPreference(&size);
        ASSERT_EQ(size, kPreferenceSize);
        EXPECT_EQ(0, std::memcmp(written.data(), bytes.data(), kPreferenceSize));
    }
}

// The 40 bytes do reach the end of the path offsets, yet the offsets load as 0. With a wrong size
// just the first 16 bytes are used: eye height, bindings and flags.
TEST_F(PluginFrameTest, PreferenceOfTheWrongSizeKeepsItsHeadAndIsReplaced) {
    PreferenceRecord stored;
    stored.eyeHeight = 1500.0;
    stored.bindings = 0x00000007u;  // key Dolly
    stored.flags = GuiFlags::kCollision | GuiFlags::kShowCameraHandles;
    stored.pathOffsets[0] = 1;
    stored.pathOffsets[1] = 2;
    auto bytes = EncodePreferences(stored);
    WritePreference(bytes.data(), 40);
    Load();
    EXPECT_DOUBLE_EQ(data->eyeHeight, 1500.0);
    EXPECT_EQ(data->flags, stored.flags);
    EXPECT_EQ(data->pathOffsets[0], 0.0);
    EXPECT_EQ(data->pathOffsets[1], 0.0);
    // 99 is a marker: ReadPreference leaves it alone when the file cannot be opened, so reading 0
    // proves that the file is there without the resource.
    uint32_t size = 99;
    ReadPreference(&size);
    EXPECT_EQ(size, 0u);  // deleted from the file
    // Unloading writes a record of full size again, carrying the values saved from the short one.
    Unload();
    std::vector<uint8_t> written = ReadPreference(&size);
    ASSERT_EQ(size, kPreferenceSize);
    PreferenceRecord back;
    DecodePreferences(written.data(), size, &back);
    EXPECT_DOUBLE_EQ(back.eyeHeight, 1500.0);
    EXPECT_EQ(back.bindings & 0xF, 7u);
    EXPECT_EQ(back.flags, stored.flags);
    EXPECT_EQ(back.pathOffsets[0], 0.0);
}

TEST_F(PluginFrameTest, ShortOrZeroPreferencesKeepDefaults) {
    // Fewer than 16 bytes: what is present is used, nothing is read beyond the data.
    PreferenceRecord stored;
    // An eye height of 0 is not accepted, so the model's default of 1727.2 is expected both after
    // loading and in the file.
    stored.eyeHeight = 0.0;
    stored.bindings = 0x0000000Fu;  // 15 names no mode
    auto bytes = EncodePreferences(stored);
    WritePreference(bytes.data(), 12);
    Load();
    EXPECT_DOUBLE_EQ(data->eyeHeight, 1727.2);
    Unload();
    uint32_t size = 0;
    std::vector<uint8_t> written = ReadPreference(&size);
    ASSERT_EQ(size, kPreferenceSize);
    PreferenceRecord back;
    DecodePreferences(written.data(), size, &back);
    EXPECT_EQ(back.bindings, 0u);  // 15 names no mode: repaired to Walk; the others were stored as Walk
    EXPECT_DOUBLE_EQ(back.eyeHeight, 1727.2);
}

TEST_F(PluginFrameTest, ModelRecordIsRepairedAndFollowsTheActiveModel) {
    // The speeds 0.0005 and -1.0 are replaced by the defaults of their own slots, 1.341 and 1.788,
    // while 2.5 is kept. A height of 5 becomes 0, and a collision of -1 becomes 1.
    ModelRecord bad;
    bad.speeds[0] = 0.0005;
    bad.speeds[1] = 2.5;
    bad.speeds[4] = -1.0;
    bad.height = 5;
    bad.collision = -1;
    auto bytes = EncodeModelRecord(bad);
    ApplicationSettings* s =
        IOrbSettings::GetCurrentSettings().GetModelApplicationSettings(xenModelRef_getActive());
    // The record must be in the model before Load, since the plug-in reads it while starting.
    ASSERT_EQ(s->SaveSetting(kModelHandlerId, kModelRecordId, bytes.data(), kModelRecordSize), XEN_SUCCESS);
    Load();
    velahost::SendSaveSettingsEvent();
    ModelRecord m = StoredModelRecord();
    EXPECT_DOUBLE_EQ(m.speeds[0], 1.341);
    EXPECT_DOUBLE_EQ(m.speeds[1], 2.5);
    EXPECT_DOUBLE_EQ(m.speeds[4], 1.788);
    EXPECT_EQ(m.height, 0);
    EXPECT_EQ(m.collision, 1);
    // A new active model without a record: the defaults come back on event 1 (other reasons are ignored).
    velahost::CreateEmptyModel(1000.0, true, true);
    velahost::SendNewModelEvent(2);
    velahost::SendSaveSettingsEvent();
    // Reason 2 did not reload anything, so the save wrote the previous settings, 2.5 among them,
    // into the new model.
    EXPECT_DOUBLE_EQ(StoredModelRecord().speeds[1], 2.5);
    // Another fresh model is needed because the last one now holds a record, which would be read
    // instead of the defaults.
    velahost::CreateEmptyModel(1000.0, true, true);
    velahost::SendNewModelEvent(1);
    velahost::SendSaveSettingsEvent();
    m = StoredModelRecord();
    EXPECT_DOUBLE_EQ(m.speeds[1], 1.788);
    EXPECT_EQ(m.collision, 0);
}

TEST_F(PluginFrameTest, EveryCommandNumberRunsWithoutFault) {
    Load();
    velahost::ClearMessages();
    // EXPECT rather than ASSERT lets the loop run through the remaining commands after one fails.
    for (uint32_t n : velahost::RegisteredCommands(kPlugin))
        EXPECT_EQ(velahost::RunCommand(n, ""), XEN_SUCCESS);
    for (const auto& m : velahost::Messages()) {
        EXPECT_NE(m.field, "error") << m.text;
        EXPECT_EQ(m.text.find("not available yet"), std::string::npos) << m.text;
    }
    // A projection choice queues the projection tool's command, which starts the tool.
    velahost::ClearMessages();
    // Going back to the default command first ends whatever tool the loop left running, so the
    // active view tool found below comes from the projection command.
    xenState_startDefaultCommand();
    ASSERT_EQ(velahost::RunCommand(0x01040300, ""), XEN_SUCCESS);
    EXPECT_EQ(data->toolProjection, 2);
    EXPECT_NE(OrbTool::GetActiveViewTool(), nullptr);
    EXPECT_TRUE(velahost::Messages().empty());
}

TEST_F(PluginFrameTest, SpeedAndOptionKeyinsChangeTheStoredSettings) {
    Load();
    velahost::ClearMessages();
    ASSERT_EQ(velahost::RunCommand(0x02010700, "10"), XEN_SUCCESS);  // key walk speed, km/h
    ASSERT_EQ(velahost::RunCommand(0x020E0000, "1"), XEN_SUCCESS);   // collision on
    ASSERT_EQ(velahost::RunCommand(0x02020600, ""), XEN_SUCCESS);    // mouse fly speed: default
    auto messages = velahost::Messages();
    // Three commands give two messages, because turning collision on reports nothing.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Walk key speed 10.00 km/h");
    // An empty argument restores the default of 1.788 m/s, shown as 1.788 * 3.6 = 6.44 km/h.
    EXPECT_EQ(messages[1].text, "Fly mouse speed 6.44 km/h");
    velahost::SendSaveSettingsEvent();
    ModelRecord m = StoredModelRecord();
    // The key-in is in km/h but the record holds metres per second: 10 / 3.6 is about 2.778. Slot
    // 3 is the key walk speed.
    EXPECT_NEAR(m.speeds[3], 10.0 / 3.6, 1e-12);
    EXPECT_EQ(m.collision, 1);
    // This one goes through the key-in text instead of the command number. A rate of 0 results in
    // 15.0.
    EXPECT_EQ(velahost::Keyin("navigate turnrate 0"), XEN_SUCCESS);
    EXPECT_EQ(velahost::Messages().back().text, "Turn rate 15.0 degrees per second");
}

}  // namespace
