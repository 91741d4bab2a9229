#include "frame/Settings.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "editing/EditorFlags.h"
#include "state/DisplaySpeeds.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "velahost/XenDialog.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"
#include "velahost/XenSettings.h"

namespace {

// Shifting by value puts the low byte first whatever the byte order of the machine: 0x00670000
// becomes 00 00 67 00.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutF64(uint8_t* p, double v) {
    uint64_t u = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(u >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
    uint32_t v = 0;
    // The cast comes before the shift because a byte of 128 or more, promoted to int, would not
    // fit after a shift by 24.
    for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}
double GetF64(const uint8_t* p) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= uint64_t(p[i]) << (8 * i);
    return std::bit_cast<double>(u);
}

int* BindingMembers(int index) {
    int* members[8] = {&navInfo().key,   &navInfo().shiftKey,   &navInfo().ctrlKey,   &navInfo().altKey,
                       &navInfo().mouse, &navInfo().shiftMouse, &navInfo().ctrlMouse, &navInfo().altMouse};
    return members[index];
}

uint32_t PackBindings() {
    uint32_t word = 0;
    // Entry i takes bits 4i to 4i+3, and the mask keeps a larger value from spilling into its
    // neighbours. With mouse (entry 4) at Navigate and the rest at Walk, the word is 0x00090000.
    for (int i = 0; i < 8; ++i) word |= (uint32_t(*BindingMembers(i)) & 0xF) << (4 * i);
    return word;
}

void UnpackBindings(uint32_t word) {
    for (int i = 0; i < 8; ++i) {
        int mode = int((word >> (4 * i)) & 0xF);
        // A 4-bit field can hold 10..15, which name no mode.
        *BindingMembers(i) = mode < kNavigationModeCount ? mode : Walk;
    }
}

// Same slot order as ModelRecord::speeds. The move speeds, slots 2 and 5, default to the walk
// speed.
const double kDefaultSpeeds[6] = {kDefaultWalkSpeed, kDefaultFlySpeed, kDefaultWalkSpeed,
                                  kDefaultWalkSpeed, kDefaultFlySpeed, kDefaultWalkSpeed};

}  // namespace

std::array<uint8_t, kPreferenceSize> EncodePreferences(const PreferenceRecord& r) {
    // Zero-filled first because the fields cover just the first 40 bytes; the other 512 are stored
    // as zeros.
    std::array<uint8_t, kPreferenceSize> b{};
    PutF64(&b[0], r.eyeHeight);
    PutU32(&b[8], r.bindings);
    PutU32(&b[12], r.flags);
    for (int i = 0; i < 3; ++i) PutF64(&b[16 + 8 * i], r.pathOffsets[i]);
    return b;
}

uint32_t DecodePreferences(const uint8_t* data, uint32_t size, PreferenceRecord* r) {
    uint32_t used = 0;
    // The size tests build on one another: 14 bytes of data give eyeHeight and bindings, leave
    // flags alone and return 12.
    if (size >= 8) r->eyeHeight = GetF64(data), used = 8;
    if (size >= 12) r->bindings = GetU32(data + 8), used = 12;
    if (size >= 16) r->flags = GetU32(data + 12), used = 16;
    // The three offsets are taken together or not at all, so 39 bytes of data still return 16.
    if (size >= 40) {
        for (int i = 0; i < 3; ++i) r->pathOffsets[i] = GetF64(data + 16 + 8 * i);
        used = 40;
    }
    return used;
}

std::array<uint8_t, kModelRecordSize> EncodeModelRecord(const ModelRecord& r) {
    std::array<uint8_t, kModelRecordSize> b{};
    for (int i = 0; i < 6; ++i) PutF64(&b[8 * i], r.speeds[i]);
    PutU32(&b[48], uint32_t(r.height));
    PutU32(&b[52], uint32_t(r.collision));
    return b;
}

ModelRecord DecodeModelRecord(const uint8_t* data) {
    ModelRecord r;
    for (int i = 0; i < 6; ++i) r.speeds[i] = GetF64(data + 8 * i);
    r.height = int32_t(GetU32(data + 48));
    r.collision = int32_t(GetU32(data + 52));
    return r;
}

void LoadPreferences() {
    RscFileHandle file = nullptr;
    if (xenDialog_userPrefFileOpen(&file, 1) != XEN_SUCCESS) file = nullptr;
    void* resource = file ? xenResource_load(file, kPreferenceType, kPreferenceId) : nullptr;
    if (resource) {
        uint32_t size = 0;
        bool accepted = xenResource_querySize(resource, &size) == XEN_SUCCESS && size == kPreferenceSize;
        if (!accepted && xenResource_querySize(resource, &size) != XEN_SUCCESS) size = 0;
        PreferenceRecord r;
        r.eyeHeight = 0.0;
        r.bindings = PackBindings();
        r.flags = g_guiItemsData().flags;
        uint32_t used = DecodePreferences(static_cast<const uint8_t*>(resource), size, &r);
        // A stored height of 0, or one too low to stand at (kept by an older version), leaves the
        // default.
        if (used >= 8 && r.eyeHeight != 0.0 && IsUsableEyeHeight(r.eyeHeight))
            navInfo().eyeHeight = r.eyeHeight;
        if (used >= 12) UnpackBindings(r.bindings);
        if (used >= 16) ApplyMirroredFlags(r.flags);
        g_guiItemsData().eyeHeight = navInfo().eyeHeight;
        if (accepted) {
            for (int i = 0; i < 3; ++i) g_guiItemsData().pathOffsets[i] = r.pathOffsets[i];
            xenResource_free(resource);
        } else {
            for (double& o : g_guiItemsData().pathOffsets) o = 0.0;
            // Deleting releases the resource; the next unload writes a fresh one.
            if (xenResource_delete(resource) != XEN_SUCCESS) xenResource_free(resource);
        }
    } else {
        g_guiItemsData().eyeHeight = navInfo().eyeHeight;
        g_guiItemsData().flags = FlagsFromMirrors(g_guiItemsData().flags);
    }
    if (file) xenResource_closeFile(file);
}

void SavePreferences() {
    RscFileHandle file = nullptr;
    if (xenDialog_userPrefFileOpen(&file, 1) != XEN_SUCCESS || !file) return;
    PreferenceRecord r;
    r.eyeHeight = navInfo().eyeHeight;
    r.bindings = PackBindings();
    r.flags = g_guiItemsData().flags;
    for (int i = 0; i < 3; ++i) r.pathOffsets[i] = g_guiItemsData().pathOffsets[i];
    std::array<uint8_t, kPreferenceSize> bytes = EncodePreferences(r);
    void* resource = xenResource_load(file, kPreferenceType, kPreferenceId);
    uint32_t size = 0;
    if (resource && xenResource_querySize(resource, &size) == XEN_SUCCESS && size == kPreferenceSize) {
        std::memcpy(resource, bytes.data(), bytes.size());
        xenResource_write(resource);
        xenResource_free(resource);
    } else {
        // No resource, or one of another size that the buffer would not fit: replace it.
        if (resource && xenResource_delete(resource) != XEN_SUCCESS) xenResource_free(resource);
        xenResource_add(file, kPreferenceType, kPreferenceId, bytes.data(), kPreferenceSize);
    }
    xenResource_closeFile(file);
}

void LoadModelSettings() {
    ModelRecord r;  // the defaults
    ApplicationSettings* settings =
        IOrbSettings::GetCurrentSettings().GetModelApplicationSettings(xenModelRef_getActive());
    XAttributeHandle handle;
    // A record shorter than its layout is not read (it would be read past its end).
    if (handle.Init(settings, kModelHandlerId, kModelRecordId) && handle.GetSize() >= kModelRecordSize)
        r = DecodeModelRecord(static_cast<const uint8_t*>(handle.PeekData()));
    for (int i = 0; i < 6; ++i)
        if (!(r.speeds[i] >= 0.001) || !std::isfinite(r.speeds[i])) r.speeds[i] = kDefaultSpeeds[i];
    if (r.height != 0 && r.height != -1) r.height = 0;
    if (r.collision != 0 && r.collision != -1) r.collision = 0;
    DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
    xenDialog_itemSynch(dialog, XEN_ITEM_TOGGLEBUTTON, 29);
    xenDialog_itemSynch(dialog, XEN_ITEM_TOGGLEBUTTON, 30);
    navInfo().mouseWalkSpeed = r.speeds[0];
    navInfo().mouseFlySpeed = r.speeds[1];
    navInfo().mouseMoveSpeed = r.speeds[2];
    navInfo().keyWalkSpeed = r.speeds[3];
    navInfo().keyFlySpeed = r.speeds[4];
    navInfo().keyMoveSpeed = r.speeds[5];
    navInfo().height = r.height != 0;
    navInfo().collision = r.collision != 0;
}

void SaveModelSettings() {
    ModelRefP model = xenModelRef_getActive();
    if (!model) return;
    ModelRecord r;
    const double speeds[6] = {navInfo().mouseWalkSpeed, navInfo().mouseFlySpeed, navInfo().mouseMoveSpeed,
                              navInfo().keyWalkSpeed,   navInfo().keyFlySpeed,   navInfo().keyMoveSpeed};
    for (int i = 0; i < 6; ++i) r.speeds[i] = speeds[i];
    r.height = navInfo().height ? 1 : 0;
    r.collision = navInfo().collision ? 1 : 0;
    std::array<uint8_t, kModelRecordSize> bytes = EncodeModelRecord(r);
    ApplicationSettings* settings = IOrbSettings::GetCurrentSettings().GetModelApplicationSettings(model);
    if (settings) settings->SaveSetting(kModelHandlerId, kModelRecordId, bytes.data(), kModelRecordSize);
}
