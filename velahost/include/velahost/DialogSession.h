// The session side of the host's dialog engine: what the runner and tests use to open the tool
// settings dialog and act on its items as a user would. Plug-ins do not include this header.
// Single-threaded: call from the thread that runs the session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velahost {

// Loads item list `itemListId` ("dilt") of the last loaded plug-in into the tool settings window,
// shows and focuses it, and sends the creation messages. XEN_ERROR when there is no such list.
int OpenDialog(int itemListId);
// Frees the tool settings window's items (destroy messages) and hides it.
void CloseDialog();
// A user's action on the first visible item of type ("dTxt", "tBtn", ...) and id, searched in the
// tool settings window and then in the other open dialogs. XEN_ERROR when there is no such item or
// it cannot take the action (hidden, disabled, a value it cannot hold).
// set: the text of a text item, 0/1, the member value of option buttons and button groups, the
// member position of lists and combo boxes, the number of a scale.
int DialogSet(const std::string& type, int id, const std::string& value);
// press: push of a button, item command, list member, toggle; opens or closes a combo's pop-up.
int DialogPress(const std::string& type, int id);
// key: a key typed into the item (input monitors first).
int DialogKey(const std::string& type, int id, uint32_t code);
// focus: the keyboard focus moves to the item (the previous item gets its focus-out message).
int DialogFocus(const std::string& type, int id);
// The dialog (-79 the tool settings window, else an open dialog id) as JSON lines: the dialog, then
// one line per item with type, id, enabled, visible, value, text, rect (and label, group, members
// and selection where it has them). Empty for a dialog that is not open.
std::string DialogText(int dialogId);
// The ids of the open dialogs (-79 while the tool settings window shows), oldest first.
std::vector<int> OpenDialogIds();
// Draws the dialog into a PNG file (replacing it). XEN_ERROR when it is not open or the file
// cannot be written.
int DialogSnapshot(int dialogId, const std::string& pngPath);
// The same drawing as the bytes of a PNG file in *png.
int DialogSnapshotPng(int dialogId, std::string* png);

}  // namespace velahost
