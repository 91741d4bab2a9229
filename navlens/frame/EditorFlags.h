// The editor fields mirrored by bits of the settings flags word: the handle editor's liveUpdate
// and rotateAboutFocus, the view editor's continuousEdit, rotateAboutFocus and editMode.
// The frame keeps them here until the editors take them over; user-interface thread only.
#pragma once

#include <cstdint>

struct EditorMirrors {
    int liveUpdate = 1;        // handle editor; bit 0
    int continuousEdit = 1;    // view editor; bit 0
    int rotateAboutFocus = 0;  // both editors; bit 6
    int editMode = 1;          // view editor; bits 18..21
};

EditorMirrors& Editors();
// Sets the editor fields from a flags word.
void ApplyEditorFlags(uint32_t flags);
// flags with bits 0, 6 and 18..21 replaced by the editor fields.
uint32_t WithEditorFlags(uint32_t flags);
