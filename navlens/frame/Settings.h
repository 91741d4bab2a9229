// Where the settings live: the preference resource ("cAMe" 1, 552 bytes) in the user preference
// file and the per-model record (handler 0x00670000, id 1, 56 bytes) in the active model, both
// little-endian (the speed unit conversions are state/DisplaySpeeds.h's, the flag mirrors
// editing/EditorFlags.h's). User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "editing/EditorFlags.h"
#include "state/DisplaySpeeds.h"
#include "velahost/XenTypes.h"

constexpr uint32_t kPreferenceType = XEN_RTYPE('c', 'A', 'M', 'e');
constexpr int kPreferenceId = 1;
constexpr uint32_t kPreferenceSize = 552;
constexpr uint32_t kModelHandlerId = 0x00670000;
constexpr uint32_t kModelRecordId = 1;
constexpr uint32_t kModelRecordSize = 56;

// The fields of the preference resource.
struct PreferenceRecord {
    double eyeHeight = 0;
    uint32_t bindings =
        0;  // eight 4-bit modes: key, shiftKey, ctrlKey, altKey, mouse, shiftMouse, ctrlMouse, altMouse
    uint32_t flags = 0;
    double pathOffsets[3] = {0, 0, 0};
};
std::array<uint8_t, kPreferenceSize> EncodePreferences(const PreferenceRecord& record);
// Decodes what is present of the first 40 bytes: fields that the data does not fully cover keep
// their values in *record. Returns the number of bytes used.
uint32_t DecodePreferences(const uint8_t* data, uint32_t size, PreferenceRecord* record);

// The fields of the per-model record.
struct ModelRecord {
    double speeds[6] = {1.341, 1.788, 1.341, 1.341, 1.788, 1.341};  // mouse walk/fly/move, key walk/fly/move
    int32_t height = 0;
    int32_t collision = 0;
};
std::array<uint8_t, kModelRecordSize> EncodeModelRecord(const ModelRecord& record);
ModelRecord DecodeModelRecord(const uint8_t* data);  // data holds 56 bytes

// Reads the preference resource into navInfo, g_guiItemsData and the editors' mirrors.
void LoadPreferences();
// Writes the preference resource (nothing without a preference file).
void SavePreferences();
// Reads the per-model record of the active model (defaults without one) and repairs it.
void LoadModelSettings();
// Stores the per-model record in the active model (nothing without one).
void SaveModelSettings();
