/*
 * Converts between the settings flags word and the two editors' fields, where one live bit and one
 * rotation bit each drive both editors.
 */
#include "frame/EditorFlags.h"

#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "state/GuiItemsData.h"

void ApplyEditorFlags(uint32_t flags) {
    int live = (flags & GuiFlags::kLiveUpdate) ? 1 : 0;
    int aboutFocus = (flags & GuiFlags::kRotateAboutFocus) ? 1 : 0;
    handleEditor().liveUpdate = live;
    handleEditor().rotateAboutFocus = aboutFocus;
    viewEditor().continuousEdit = live;
    viewEditor().rotateAboutFocus = aboutFocus;
    viewEditor().editMode = int((flags & GuiFlags::kEditModeMask) >> GuiFlags::kEditModeShift);
}

// The shared bits are read from the handle editor alone, so a continuousEdit changed only in the
// view editor is not written.
uint32_t WithEditorFlags(uint32_t flags) {
    flags &= ~(GuiFlags::kLiveUpdate | GuiFlags::kRotateAboutFocus | GuiFlags::kEditModeMask);
    if (handleEditor().liveUpdate) flags |= GuiFlags::kLiveUpdate;
    if (handleEditor().rotateAboutFocus) flags |= GuiFlags::kRotateAboutFocus;
    // The mask keeps a mode above 15 out of neighbouring bits: 17 is stored as 1.
    flags |= (uint32_t(viewEditor().editMode) << GuiFlags::kEditModeShift) & GuiFlags::kEditModeMask;
    return flags;
}
