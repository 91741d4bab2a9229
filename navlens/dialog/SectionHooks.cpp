// The foldable sections of the tool settings dialog and the relayout of the window.
#include <algorithm>

#include "dialog/DialogHooks.h"
#include "dialog/DialogSupport.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "velahost/XenResource.h"

using namespace DialogItems;
using namespace DialogMessages;

namespace {

constexpr int kSectionCount = 5;

// Section k (1..5): its items carry the group key 3 + k.
int SectionCode(int k) {
    return 3 + k;
}

int IndexOf(DialogBoxP d, DialogItemP item) {
    for (int i = 0; i < xenDialog_itemCount(d); ++i)
        if (xenDialog_itemGetByIndex(d, i) == item) return i;
    return -1;
}

// Distance, in pixels, by which the items after section k move.
int SectionHeight(DialogBoxP d, int k) {
    const int fh = xenDialog_getFontHeight(d);
    return k == 1 ? 6 * fh : fh * 9 / 2;
}

// Gap between the bottom of `from` and the top of the next item-command item after it that is not
// in section `code`; a large gap when there is none.
int GapToNextCommand(DialogBoxP d, DialogItemP from, int code) {
    ScreenRect r{};
    xenDialog_itemGetRect(from, &r);
    for (int i = IndexOf(d, from) + 1; i < xenDialog_itemCount(d); ++i) {
        DialogItemP it = xenDialog_itemGetByIndex(d, i);
        uint32_t type = 0;
        int group = 0;
        xenDialog_itemGetInfo(it, &type, nullptr, &group);
        if (type != XEN_ITEM_ITEMCOMMAND || group == code) continue;
        ScreenRect n{};
        xenDialog_itemGetRect(it, &n);
        return n.top - r.bottom;
    }
    return 1 << 20;
}

// Moves the items after `from`, except those of the section `code` itself, by dy pixels.
void MoveItemsAfter(DialogBoxP d, DialogItemP from, int code, int dy) {
    for (int i = IndexOf(d, from) + 1; i < xenDialog_itemCount(d); ++i) {
        DialogItemP it = xenDialog_itemGetByIndex(d, i);
        int group = 0;
        xenDialog_itemGetInfo(it, nullptr, nullptr, &group);
        if (group == code) continue;
        ScreenRect r{};
        xenDialog_itemGetRect(it, &r);
        r.top += dy;
        r.bottom += dy;
        xenDialog_itemSetRect(it, &r);
    }
}

// Shows or hides the items of section k, keeping the keyboard focus where it was.
void ShowSectionItems(DialogBoxP d, int k, bool visible) {
    DialogItemP focus = xenDialog_getFocusItem(d);
    const int code = SectionCode(k);
    for (int i = 0; i < xenDialog_itemCount(d); ++i) {
        DialogItemP it = xenDialog_itemGetByIndex(d, i);
        int group = 0;
        xenDialog_itemGetInfo(it, nullptr, nullptr, &group);
        if (group == code) xenDialog_itemSetVisible(it, visible);
    }
    bool stillVisible = false;
    if (focus && xenDialog_itemIsVisible(focus, &stillVisible) == XEN_SUCCESS && stillVisible)
        xenDialog_setFocusItem(focus);
}

DialogItemP SectionButton(DialogBoxP d, int k, bool closer) {
    return xenDialog_itemGetByTypeAndId(d, XEN_ITEM_ITEMCOMMAND,
                                        (closer ? kFirstSectionClose : kFirstSectionOpen) + k - 1, 0);
}

// Moves the items below section k up (closing) or down (opening) when the layout is the other way.
// Closing moves only when the gap below the section is at least two font heights; opening only when
// it is smaller (the section is laid out closed).
void LayOutSection(DialogBoxP d, int k, bool open) {
    DialogItemP closer = SectionButton(d, k, true);
    if (!closer) return;
    const int gap = GapToNextCommand(d, closer, SectionCode(k));
    const bool laidOpen = gap >= 2 * xenDialog_getFontHeight(d);
    if (open == laidOpen) return;
    MoveItemsAfter(d, closer, SectionCode(k), open ? SectionHeight(d, k) : -SectionHeight(d, k));
}

// Visibility of the section buttons and items from bits 1..5 and 7.
void ShowSections(DialogBoxP d) {
    const unsigned flags = g_guiItemsData().flags;
    const bool all = (flags & GuiFlags::kAllSections) != 0;
    for (int k = 1; k <= kSectionCount; ++k) {
        const bool open = (flags & (1u << k)) != 0;
        LayOutSection(d, k, open);
        xenDialog_itemSetVisible(SectionButton(d, k, false), all && !open);
        xenDialog_itemSetVisible(SectionButton(d, k, true), all && open);
        ShowSectionItems(d, k, all && open);
    }
    char label[256];
    if (xenResource_loadFromStringList(label, sizeof(label), nullptr, kMessageList,
                                       all ? kMsgHideAll : kMsgShowAll) == XEN_SUCCESS)
        xenDialog_itemSetLabel(xenDialog_itemGetByTypeAndId(d, XEN_ITEM_ITEMCOMMAND, kAllSectionsButton, 0),
                               label);
    RelayoutToolSettings();
}

}  // namespace

void RelayoutToolSettings() {
    DialogBoxP d = ToolSettingsDialog();
    if (!d) return;
    const int fh = xenDialog_getFontHeight(d);
    int right = 0, bottom = 0;
    for (int i = 0; i < xenDialog_itemCount(d); ++i) {
        DialogItemP it = xenDialog_itemGetByIndex(d, i);
        bool visible = false;
        uint32_t type = 0;
        xenDialog_itemIsVisible(it, &visible);
        xenDialog_itemGetInfo(it, &type, nullptr, nullptr);
        if (!visible) continue;
        ScreenRect r{};
        xenDialog_itemGetRect(it, &r);
        right = std::max(right, r.right);
        if (type == XEN_ITEM_LISTBOX || type == XEN_ITEM_SEPARATOR || type == XEN_ITEM_MENUBAR) continue;
        bottom = std::max(bottom, r.bottom);
    }
    xenDialog_setExtent(d, right + fh / 2, bottom + fh / 4 + 2);
    xenDialog_processPendingEvents();
    xenDialog_clearContent(d);
    xenDialog_drawAllItems(d);
}

void SectionsHook(DialogItemMessage* m) {
    if (m->messageType != kButton && m->messageType != kAllCreated) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    if (m->messageType == kButton) g_guiItemsData().flags ^= GuiFlags::kAllSections;
    ShowSections(m->dialog);
}

void SectionButtonHook(DialogItemMessage* m) {
    if (m->messageType != kPush) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    const bool opening = m->itemId >= kFirstSectionOpen && m->itemId < kFirstSectionOpen + kSectionCount;
    const bool closing = m->itemId >= kFirstSectionClose && m->itemId < kFirstSectionClose + kSectionCount;
    if (!opening && !closing) return;
    const int k = opening ? m->itemId - kFirstSectionOpen + 1 : m->itemId - kFirstSectionClose + 1;
    DialogBoxP d = m->dialog;
    if (opening)
        g_guiItemsData().flags |= 1u << k;
    else
        g_guiItemsData().flags &= ~(1u << k);
    LayOutSection(d, k, opening);
    xenDialog_itemSetVisible(SectionButton(d, k, false), !opening);
    xenDialog_itemSetVisible(SectionButton(d, k, true), opening);
    ShowSectionItems(d, k, opening);
    RelayoutToolSettings();
}
