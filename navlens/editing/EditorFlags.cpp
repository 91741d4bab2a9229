/*
 * Carries options both ways between the packed settings word and the live objects that act on
 * them. Loading goes through ApplyMirroredFlags and ends in ApplyEditorFlags; saving goes through
 * FlagsFromMirrors and ends in WithEditorFlags. One table serves the navInfo options in both
 * directions, so loading and saving agree on each bit.
 */
#include "editing/EditorFlags.h"

#include "editing/CameraHandleEditor.h"
#include "editing/CameraViewEditor.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"

void ApplyEditorFlags(uint32_t flags) {
    int live = (flags & GuiFlags::kLiveUpdate) ? 1 : 0;
    int aboutFocus = (flags & GuiFlags::kRotateAboutFocus) ? 1 : 0;
    handleEditor().liveUpdate = live;
    handleEditor().rotateAboutFocus = aboutFocus;
    viewEditor().continuousEdit = live;
    viewEditor().rotateAboutFocus = aboutFocus;
    viewEditor().editMode = int((flags & GuiFlags::kEditModeMask) >> GuiFlags::kEditModeShift);
}

uint32_t WithEditorFlags(uint32_t flags) {
    // Clearing first lets a field that is now 0 erase its old bit. The two shared options are read
    // back from the handle editor alone, since ApplyEditorFlags gives the view editor the same
    // values.
    flags &= ~(GuiFlags::kLiveUpdate | GuiFlags::kRotateAboutFocus | GuiFlags::kEditModeMask);
    if (handleEditor().liveUpdate) flags |= GuiFlags::kLiveUpdate;
    if (handleEditor().rotateAboutFocus) flags |= GuiFlags::kRotateAboutFocus;
    // Mode 9 becomes 9 << 18, or 0x240000; the mask keeps a larger value out of the neighbouring
    // bits.
    flags |= (uint32_t(viewEditor().editMode) << GuiFlags::kEditModeShift) & GuiFlags::kEditModeMask;
    return flags;
}

namespace {

// The navInfo mirrors of the flags word.
struct Mirror {
    unsigned bit;
    bool NavInfo::*member;
};
const Mirror kMirrors[] = {
    {GuiFlags::kHeight, &NavInfo::height},         {GuiFlags::kCollision, &NavInfo::collision},
    {GuiFlags::kContinuous, &NavInfo::continuous}, {GuiFlags::kCenterAnchor, &NavInfo::centerAnchor},
    {GuiFlags::kAccelerate, &NavInfo::accelerate}, {GuiFlags::kEditCamera, &NavInfo::editcamera}};

}  // namespace

void ApplyMirroredFlags(uint32_t flags) {
    g_guiItemsData().flags = flags;
    for (const Mirror& m : kMirrors) navInfo().*m.member = (flags & m.bit) != 0;
    ApplyEditorFlags(flags);
}

uint32_t FlagsFromMirrors(uint32_t flags) {
    for (const Mirror& m : kMirrors) flags = (navInfo().*m.member) ? flags | m.bit : flags & ~m.bit;
    return WithEditorFlags(flags);
}
