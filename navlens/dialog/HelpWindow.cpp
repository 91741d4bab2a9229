// The help window of the tool settings dialog: a modeless dialog beside the help button with the
// present mode bindings (list box 102) and the keys (list box 101).
#include <algorithm>
#include <string>

#include "dialog/DialogHooks.h"
#include "dialog/DialogSupport.h"
#include "state/NavInfo.h"
#include "state/PluginState.h"
#include "state/ResourceIds.h"
#include "velahost/XenResource.h"
#include "velahost/XenView.h"

using namespace DialogItems;
using namespace DialogMessages;

namespace {

constexpr int kHelpDialog = 101;
constexpr int kBindingList = 102, kKeyList = 101;

HelpWindowState& Help() {
    return helpWindow();
}

// Names take every second entry of the list: mode 3 reads entry 7. A question mark stands in for a
// name that cannot be loaded, so the binding line still appears.
std::string ModeName(int mode) {
    char text[128];
    if (xenResource_loadFromStringList(text, sizeof(text), nullptr, kModeList, 2 * mode + 1) != XEN_SUCCESS)
        return "?";
    return text;
}

StringListP BindingTexts() {
    const NavInfo& n = navInfo();
    StringListP list = xenStringList_create();
    // The order must match entries 1 to 7 of the binding texts, because i + 1 selects the sentence
    // for each binding. The Alt mouse binding is added separately below, as its sentence takes a
    // second argument.
    const int modes[7] = {n.key, n.shiftKey, n.ctrlKey, n.altKey, n.mouse, n.shiftMouse, n.ctrlMouse};
    char text[512];
    for (int i = 0; i < 7; ++i)
        if (xenOutput_rscsPrintf(text, sizeof(text), nullptr, kBindingTexts, i + 1,
                                 ModeName(modes[i]).c_str()) == XEN_SUCCESS)
            xenStringList_insertMember(list, -1, text, modes[i]);
    char label[256];
    // Entries are spaced ten apart by mode: mode 2 reads entry 30. If that fails the label is
    // empty and the line is still built.
    if (xenResource_loadFromStringList(label, sizeof(label), nullptr, kModeTextList, 10 + 10 * n.altMouse) !=
        XEN_SUCCESS)
        label[0] = 0;
    if (xenOutput_rscsPrintf(text, sizeof(text), nullptr, kBindingTexts, 8, ModeName(n.altMouse).c_str(),
                             label) == XEN_SUCCESS)
        xenStringList_insertMember(list, -1, text, n.altMouse);
    // The caller takes over the list and has to destroy it; HelpListHook does so when the list box
    // goes or is filled again.
    return list;
}

void CloseHelp() {
    if (Help().dialog) xenDialog_close(Help().dialog);
}

}  // namespace

void HelpWindowLosesItems() {
    // Read when the window is destroyed. The next opening through HelpButtonHook sets it back to
    // true.
    Help().giveFocusBack = false;
}

void HelpButtonHook(DialogItemMessage* m) {
    if (m->messageType != kPush) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    HelpWindowState& h = Help();
    // One help window at a time: a further push does nothing until the destroy message has cleared
    // this pointer.
    if (h.dialog) return;
    DialogBoxP owner = m->dialog;
    ScreenRect window{}, button{};
    xenWindow_contentRectGetGlobal(&window, xenDialog_getWindow(owner));
    // If the button is not found its rectangle stays zero and the anchor becomes the top left
    // corner of the owner's content.
    if (DialogItemP help = xenDialog_itemGetByTypeAndId(owner, XEN_ITEM_ITEMCOMMAND, kHelpButton, 0))
        xenDialog_itemGetRect(help, &button);
    // Owner, anchor and focus flag are stored before the window opens, because the create message
    // in HelpWindowHook uses the owner and anchor to place it.
    h.owner = owner;
    h.anchorX = window.left + button.left;
    h.anchorY = window.top + button.bottom;
    h.giveFocusBack = true;
    h.dialog = xenDialog_openFromResource(nullptr, kHelpDialog, owner);
}

void HelpListHook(DialogItemMessage* m) {
    m->handled = 1;
    HelpWindowState& h = Help();
    switch (m->messageType) {
        case kCreate:
            if (m->itemId == kBindingList) {
                // A list left from an earlier creation is released before its pointer is
                // overwritten; otherwise it would leak.
                xenStringList_destroy(h.bindings);
                h.bindings = BindingTexts();
                xenDialog_itemSetStringList(m->item, h.bindings, 1);
            } else if (m->itemId == kKeyList) {
                xenStringList_destroy(h.keys);
                h.keys = xenStringList_load(nullptr, kKeyTexts);
                xenDialog_itemSetStringList(m->item, h.keys, 1);
                // Below the list of bindings.
                DialogItemP above =
                    xenDialog_itemGetByTypeAndId(m->dialog, XEN_ITEM_LISTBOX, kBindingList, 0);
                ScreenRect a{}, r{};
                if (above && xenDialog_itemGetRect(above, &a) == XEN_SUCCESS &&
                    xenDialog_itemGetRect(m->item, &r) == XEN_SUCCESS) {
                    // The height is saved before the top moves. A list from 10 to 90 under one
                    // that ends at 120 moves to 124 to 204.
                    const int height = r.bottom - r.top;
                    r.top = a.bottom + 4;
                    r.bottom = r.top + height;
                    xenDialog_itemSetRect(m->item, &r);
                }
            }
            break;
        case kDestroy:
            // The item lets go of its list before the list is destroyed, so it never refers to
            // freed strings.
            xenDialog_itemSetStringList(m->item, nullptr, 1);
            if (m->itemId == kBindingList) {
                xenStringList_destroy(h.bindings);
                // Cleared so that the next creation does not destroy the same list twice.
                h.bindings = nullptr;
            } else if (m->itemId == kKeyList) {
                xenStringList_destroy(h.keys);
                h.keys = nullptr;
            }
            break;
        case kButton:
        case kKey:
            CloseHelp();  // last: the item goes with the window
            break;
        default:
            m->handled = 0;
            break;
    }
}

void HelpWindowHook(DialogItemMessage* m) {
    HelpWindowState& h = Help();
    m->handled = 1;
    DialogBoxP d = m->dialog;
    switch (m->messageType) {
        case XEN_DIALOG_MSG_CREATE: {
            // Size to the items, place at the anchor, keep inside the usable screen.
            int right = 0, bottom = 0;
            // The furthest right and bottom edges of the items decide the size, including the key
            // list that HelpListHook has moved down.
            for (int i = 0; i < xenDialog_itemCount(d); ++i) {
                ScreenRect r{};
                xenDialog_itemGetRect(xenDialog_itemGetByIndex(d, i), &r);
                right = std::max(right, r.right);
                bottom = std::max(bottom, r.bottom);
            }
            const int fh = xenDialog_getFontHeight(d);
            // Half a font height remains as margin: items reaching 300 with a font height of 16
            // give a width of 308.
            const int width = right + fh / 2, height = bottom + fh / 2;
            xenDialog_setExtent(d, width, height);
            ScreenRect screen{};
            int x = h.anchorX, y = h.anchorY;
            if (xenDialog_getScreenUsableRect(h.owner ? h.owner : d, &screen) == XEN_SUCCESS) {
                // The inner max keeps the upper limit from falling below the lower one, which
                // std::clamp requires, when the window is larger than the screen; it then starts
                // at the left edge. On a screen from 0 to 1920 a window 400 wide anchored at 1700
                // moves to 1520.
                x = std::clamp(x, screen.left, std::max(screen.left, screen.right - width));
                y = std::clamp(y, screen.top, std::max(screen.top, screen.bottom - height));
            }
            xenDialog_setPosition(d, x, y);
            break;
        }
        case XEN_DIALOG_MSG_DRAW:
            xenDialog_drawBevelFrame(d);
            break;
        case XEN_DIALOG_MSG_KEY:
            // Key code 27 is Escape.
            if (m->keyCode == 27) CloseHelp();
            break;
        case XEN_DIALOG_MSG_DESTROY:
            // Focus returns only while the owner is still the current tool settings dialog, since
            // the stored pointer may belong to one that has been replaced.
            if (h.giveFocusBack && h.owner && xenToolSettings_get() == h.owner)
                xenWindow_setInputFocusExt(xenDialog_getWindow(h.owner), 1, 0, 0);
            // Cleared after the focus step, which still needs the owner; from here on the help
            // button can open the window again.
            h.dialog = nullptr;
            h.owner = nullptr;
            break;
        default:
            m->handled = 0;
            break;
    }
}
