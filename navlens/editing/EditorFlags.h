// The fields mirrored by bits of the settings flags word: navInfo's options (height, collision,
// continuous, centre anchor, accelerate, edit camera), the handle editor's liveUpdate and
// rotateAboutFocus, the view editor's continuousEdit, rotateAboutFocus and editMode.
// User-interface thread only.
#pragma once

#include <cstdint>

// Sets the editor fields from a flags word: bit 0 liveUpdate and continuousEdit, bit 6
// rotateAboutFocus of both editors, bits 18..21 editMode.
void ApplyEditorFlags(uint32_t flags);
// flags with bits 0, 6 and 18..21 replaced by the editor fields.
uint32_t WithEditorFlags(uint32_t flags);
// `flags` with the bits that mirror navInfo and the editors (0, 6, 10-15, 18-21) set from their
// present values; the other bits as given.
uint32_t FlagsFromMirrors(uint32_t flags);
// Stores flags as the published settings' flags and sets navInfo's options and the editors'
// fields from it.
void ApplyMirroredFlags(uint32_t flags);
