// The host's dialog engine: dialogs and their items as loaded from a plug-in's resources, the
// messages the engine sends to item hooks and dialog hooks, and the binding of items to published
// variables through access strings ("g_guiItemsData.flags" with a bit mask, "g_guiItemsData.eye.x",
// "g_guiItemsData.bindingIndex[2]", "xnDialogState.lensKind"). Internal to the host library.
// Not thread-safe: the host's user-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "velahost/XenDialog.h"

struct XenDialogBox;

struct XenDialogMember {
    std::string text;
    int info = 0;
};

struct XenDialogItem {
    XenDialogBox* dialog = nullptr;
    uint32_t type = 0;
    int id = 0;
    std::vector<int> synonyms;
    int hookId = 0;
    int popupHookId = 0;  // combo boxes: the hook of the pop-up list
    int groupKey = 0;
    bool enabled = true;
    bool visible = true;
    double value = 0;
    std::string text;   // value text of text items
    std::string label;  // caption (labels, buttons) or the label beside the item
    int synchCount = 0;
    ScreenRect rect{};
    int state = 0;
    std::string access;                    // published variable member the item shows; empty: none
    uint32_t mask = 0;                     // bits of an integer member the item shows (0: the whole value)
    std::string format;                    // default text of a text item's value (printf), "%g" when empty
    double minimum = 0, maximum = 100;     // scales
    std::vector<XenDialogMember> members;  // option buttons and button groups
    StringListP list = nullptr;            // list and combo boxes; not owned
    int stringsPerMember = 1;
    int selected = -1;
    bool popupOpen = false;
};

struct XenDialogBox {
    int id = 0;
    std::string title;
    XenWindow window;
    std::vector<std::unique_ptr<XenDialogItem>> items;
    int fontHeight = 14;
    int extentWidth = 0, extentHeight = 0;
    int hookId = 0;  // dialog hook, 0 none
    XenDialogBox* parent = nullptr;
    velahost::Plugin* owner = nullptr;  // whose resources and hooks
    bool open = false;                  // creation messages sent
    int redraws = 0;
    int clears = 0;
    bool bevel = false;  // set while drawing, by the dialog hook
    XenDialogItem* focus = nullptr;
};

namespace velahost {

// Resolves an access string to a value of a published variable (or the host's dialog state).
// Reads false when it cannot be resolved.
bool ReadAccess(const std::string& access, uint32_t mask, double* value);
bool WriteAccess(const std::string& access, uint32_t mask, double value);

// The item is alive (not freed since the pointer was taken).
bool ItemAlive(const XenDialogItem* item);
bool DialogAlive(const XenDialogBox* dialog);

// Sends a message to the item's hook (and, for pop-up messages, its pop-up hook); returns
// handled. The record is filled with the item's type, id and index.
int SendItemMessage(XenDialogItem* item, int type, DialogItemMessage* message);
void SendDialogMessage(XenDialogBox* dialog, int type, int keyCode = 0);

// Creation pass: 50 to every item, a synch of every item, then 73 to every item.
void CreateItems(XenDialogBox* dialog);
// Destroy pass: 51 to every item, then the items are freed.
void DestroyItems(XenDialogBox* dialog);
// Reads the item's value from its access, asks its hook (66, 56) for the text, shows it.
void SynchItem(XenDialogItem* item);

// What a user does to an item. Value: text for texts, 0/1 for toggles, the member value for
// option buttons and button groups, the member position for lists and combos, the number for
// scales. False when the item cannot take it (hidden, disabled, not a number).
bool UserSetItem(XenDialogItem* item, const std::string& value);
bool UserPressItem(XenDialogItem* item);
bool UserKeyItem(XenDialogItem* item, uint32_t code);
bool UserFocusItem(XenDialogItem* item);

// Dialog lookup for the session: the tool settings window (id -79) or the open dialog id.
XenDialogBox* FindDialog(int id);
// The first item of that type and id in the tool settings window, then in the other dialogs.
XenDialogItem* FindUserItem(uint32_t type, int id);
// Loads item list id of the plug-in's resources into the tool settings window, shows it, focuses
// it and sends the creation messages. False when the item list does not exist.
bool OpenToolSettingsDialog(int itemListId);
void CloseToolSettingsDialog();
// JSON text of a dialog: a first line with the dialog, then one line per item.
std::string DialogJson(XenDialogBox* dialog);
// Draws the dialog as its user sees it: the bytes of a PNG file.
bool DrawDialogPng(XenDialogBox* dialog, std::string* png);

// Key-ins queued by hooks run after each user action.
void RunQueuedCommands();

}  // namespace velahost
