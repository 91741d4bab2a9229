#include "frame/EditorFlags.h"

#include "frame/GuiItemsData.h"

EditorMirrors& Editors() {
    static EditorMirrors mirrors;
    return mirrors;
}

void ApplyEditorFlags(uint32_t flags) {
    EditorMirrors& e = Editors();
    e.liveUpdate = (flags & GuiFlags::kLiveUpdate) ? 1 : 0;
    e.continuousEdit = e.liveUpdate;
    e.rotateAboutFocus = (flags & GuiFlags::kRotateAboutFocus) ? 1 : 0;
    e.editMode = int((flags & GuiFlags::kEditModeMask) >> GuiFlags::kEditModeShift);
}

uint32_t WithEditorFlags(uint32_t flags) {
    const EditorMirrors& e = Editors();
    flags &= ~(GuiFlags::kLiveUpdate | GuiFlags::kRotateAboutFocus | GuiFlags::kEditModeMask);
    if (e.liveUpdate) flags |= GuiFlags::kLiveUpdate;
    if (e.rotateAboutFocus) flags |= GuiFlags::kRotateAboutFocus;
    flags |= (uint32_t(e.editMode) << GuiFlags::kEditModeShift) & GuiFlags::kEditModeMask;
    return flags;
}
