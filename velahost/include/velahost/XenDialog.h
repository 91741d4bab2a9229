// Dialogs of the host: published variables, item hooks, dialog boxes and their items, and the
// tool settings window (dialog id -79). Items are addressed by type (four-letter code) and id.
// User-interface thread only.
#pragma once

#include <cstddef>

#include "velahost/XenResource.h"
#include "velahost/XenTypes.h"

constexpr int XEN_DIALOG_TOOLSETTINGS = -79;

// Item types.
constexpr uint32_t XEN_ITEM_TEXT = XEN_RTYPE('d', 'T', 'x', 't');
constexpr uint32_t XEN_ITEM_OPTIONBUTTON = XEN_RTYPE('o', 'B', 't', 'n');
constexpr uint32_t XEN_ITEM_TOGGLEBUTTON = XEN_RTYPE('t', 'B', 't', 'n');
constexpr uint32_t XEN_ITEM_SCALE = XEN_RTYPE('s', 'c', 'l', 'e');
constexpr uint32_t XEN_ITEM_COMBOBOX = XEN_RTYPE('c', 'm', 'B', 'x');
constexpr uint32_t XEN_ITEM_LISTBOX = XEN_RTYPE('l', 'B', 'o', 'x');
constexpr uint32_t XEN_ITEM_BUTTONGROUP = XEN_RTYPE('b', 'G', 'r', 'p');
constexpr uint32_t XEN_ITEM_ITEMCOMMAND = XEN_RTYPE('i', 'C', 'm', 'd');
constexpr uint32_t XEN_ITEM_LABEL = XEN_RTYPE('l', 'a', 'b', 'l');
constexpr uint32_t XEN_ITEM_SEPARATOR = XEN_RTYPE('s', 'e', 'p', 'r');
constexpr uint32_t XEN_ITEM_MENUBAR = XEN_RTYPE('m', 'B', 'a', 'r');

struct XenDialogBox;
using DialogBoxP = XenDialogBox*;
struct XenDialogItem;
using DialogItemP = XenDialogItem*;

// The message record a dialog item hook receives.
struct DialogItemMessage {
    int messageType;  // 50 create, 51 destroy, 54 button, 55 state changed, 56 synchronise, 58 key,
                      // 60 popup opening, 61 popup closed, 66 reload, 68 scale value, 69 focus out,
                      // 70 push, 71 state changed by the user, 73 all items created, 117 query
    DialogBoxP dialog;
    DialogItemP item;
    uint32_t itemType;
    int itemId;
    int itemIndex;
    int changed;     // 71: acted on only when set
    int handled;     // the hook sets 1 for messages it handles, 0 otherwise
    int qualifier;   // qualifier mask of the input that caused the message
    int keyCode;     // 58
    double value;    // numeric value (state, scale value)
    char text[256];  // text value (55, 56 for texts)
};

// Messages of a dialog hook (a hook named by the dialog resource, not by an item): the record's item
// is null and messageType is one of these.
constexpr int XEN_DIALOG_MSG_CREATE = 1;   // the dialog and its items exist
constexpr int XEN_DIALOG_MSG_DESTROY = 2;  // the dialog closes; its items are still there
constexpr int XEN_DIALOG_MSG_KEY = 3;      // a key reached the dialog itself (keyCode)
constexpr int XEN_DIALOG_MSG_DRAW = 4;     // the dialog is being drawn; the hook may draw its frame

using DialogHookFunc = void (*)(DialogItemMessage* message);
struct DialogHookInfo {
    int hookId;
    DialogHookFunc function;
};

extern "C" {

// ---- published variables and hooks ----
// A new expression set (context for published variables); the arguments are host options.
void* xenCExpression_initializeSet(int kind, int options, int visibility);
// Publishes variable `variableName` of structure `structName` at address in set.
StatusInt xenDialog_publishComplexVariable(void* set, const char* structName, const char* variableName,
                                           void* address);
// The address published under variableName (null when none); for tests and the dialog engine.
void* xenDialog_findPublishedVariable(const char* variableName);
// Publishes count item hooks of the calling plug-in.
StatusInt xenDialog_hookPublish(int count, const DialogHookInfo* hooks);

// ---- dialogs and items ----
DialogBoxP xenDialog_find(int dialogId, void* reserved);  // the open dialog, or null
// Opens a modeless dialog from dialog resource id of file (null: the plug-in's); parent may be null.
DialogBoxP xenDialog_openFromResource(RscFileHandle file, int dialogId, DialogBoxP parent);
void xenDialog_close(DialogBoxP dialog);
DialogItemP xenDialog_itemGetByTypeAndId(DialogBoxP dialog, uint32_t type, int id, int occurrence);
StatusInt xenDialog_itemSynch(DialogBoxP dialog, uint32_t type, int id);  // missing items: XEN_ERROR
StatusInt xenDialog_itemsSynch(DialogBoxP dialog);
StatusInt xenDialog_itemSetEnabled(DialogItemP item, bool enabled);
StatusInt xenDialog_itemSetVisible(DialogItemP item, bool visible);
StatusInt xenDialog_itemSetValue(DialogItemP item, double value);
StatusInt xenDialog_itemGetValue(DialogItemP item, double* value);
StatusInt xenDialog_itemSetText(DialogItemP item, const char* text);
// The item's rectangle relative to its dialog window's content rectangle (pixels; right and
// bottom exclusive) and its state word (host bits; the stand-in keeps what is set or loaded).
// XEN_ERROR for a null item or output.
StatusInt xenDialog_itemGetRect(DialogItemP item, ScreenRect* rect);
StatusInt xenDialog_itemSetRect(DialogItemP item, const ScreenRect* rect);
StatusInt xenDialog_itemGetState(DialogItemP item, int* state);
StatusInt xenDialog_itemSetState(DialogItemP item, int state);
// Synonym groups: items that share a group number are synchronised or enabled together.
StatusInt xenDialog_synonymsSynch(DialogBoxP dialog, int synonymId);
StatusInt xenDialog_synonymsEnable(DialogBoxP dialog, int synonymId, bool enabled);
StatusInt xenDialog_synonymsSetVisible(DialogBoxP dialog, int synonymId, bool visible);
WindowHandle xenDialog_getWindow(DialogBoxP dialog);

// ---- the dialog engine: item order, layout, members, focus, redraw ----
// Items in dialog order: their count, the item at index 0..count-1 (null outside), and an item's
// type, id and group key (any output may be null; XEN_ERROR for a null item).
int xenDialog_itemCount(DialogBoxP dialog);
DialogItemP xenDialog_itemGetByIndex(DialogBoxP dialog, int index);
StatusInt xenDialog_itemGetInfo(DialogItemP item, uint32_t* type, int* id, int* groupKey);
StatusInt xenDialog_itemIsVisible(DialogItemP item, bool* visible);
// The item's value text (texts) into out, at most outSize - 1 bytes.
StatusInt xenDialog_itemGetText(DialogItemP item, char* out, size_t outSize);
// The caption of labels, buttons and item commands, and the label beside other items.
StatusInt xenDialog_itemSetLabel(DialogItemP item, const char* label);
// Height in pixels of the dialog's font.
int xenDialog_getFontHeight(DialogBoxP dialog);
// The dialog's content extent in pixels.
StatusInt xenDialog_getExtent(DialogBoxP dialog, int* width, int* height);
StatusInt xenDialog_setExtent(DialogBoxP dialog, int width, int height);
// Places a (modeless) dialog's window with its top left corner at the global screen point.
StatusInt xenDialog_setPosition(DialogBoxP dialog, int x, int y);
// The usable area of the screen that shows the dialog (global pixels, without the task bar).
StatusInt xenDialog_getScreenUsableRect(DialogBoxP dialog, ScreenRect* rect);
// Window events waiting for any dialog are handled now.
void xenDialog_processPendingEvents();
// Clears the dialog's content; drawing every item again is xenDialog_drawAllItems.
StatusInt xenDialog_clearContent(DialogBoxP dialog);
StatusInt xenDialog_drawAllItems(DialogBoxP dialog);
// Draws a bevelled frame along the dialog's edge (while handling XEN_DIALOG_MSG_DRAW).
StatusInt xenDialog_drawBevelFrame(DialogBoxP dialog);
// The members of list boxes and combo boxes come from a string list (not owned: it must live
// while the item shows it; null empties the item). stringsPerMember entries make one member, the
// first of them its text. Button groups and option buttons have the members of their resource.
StatusInt xenDialog_itemSetStringList(DialogItemP item, StringListP list, int stringsPerMember);
int xenDialog_itemMemberCount(DialogItemP item);
// Text of member index of a button group or option button (its caption).
StatusInt xenDialog_itemSetMemberText(DialogItemP item, int index, const char* text);
// Selected member (0-based, -1 none) of lists, combos, option buttons and button groups.
StatusInt xenDialog_itemGetSelection(DialogItemP item, int* index);
StatusInt xenDialog_itemSetSelection(DialogItemP item, int index);
// Opens the pop-up list of a combo box (its hooks receive message 60 with value 1).
StatusInt xenDialog_comboOpenPopup(DialogItemP item);
// The item with the keyboard focus (null: none), and moving the focus to an item.
DialogItemP xenDialog_getFocusItem(DialogBoxP dialog);
StatusInt xenDialog_setFocusItem(DialogItemP item);
StatusInt xenDialog_setTitle(DialogBoxP dialog, const char* title);
// ---- tool settings window ----
DialogBoxP xenToolSettings_get();  // null when it does not exist
// Frees every item of the tool settings window.
StatusInt xenToolSettings_freeItems();
// Loads the items of item-list resource (type, id) of file into the tool settings window.
StatusInt xenToolSettings_loadItems(RscFileHandle file, uint32_t type, int id);

// ---- application descriptors ----
// The resource file name of the loaded plug-in `name` (null or unknown: the calling plug-in).
// Copies at most outSize - 1 bytes; XEN_ERROR when no plug-in matches (out = the caller's).
StatusInt xenSystem_getApplicationResourceFile(char* out, size_t outSize, const char* name);

}  // extern "C"
