// Published variables, item hooks and the host's dialogs: items from the plug-in's resources,
// bound to published variables, with the messages of a working dialog engine.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "DialogEngine.h"
#include "FileAccess.h"
#include "Host.h"
#include "Input.h"
#include "RscFile.h"
#include "velahost/DialogSession.h"
#include "velahost/XenDialog.h"
#include "velahost/XenView.h"

namespace velahost {

// Gives the resource text that LoadItems parses; LoadItems takes a null result as no resource and
// fails.
const std::string* PluginRawJson(RscFileHandle file);

namespace {

// A variable of a plug-in made known by name. The address points into memory the host does not
// own, so DropPluginDialogs removes the entry together with its owner.
struct Published {
    void* address;
    Plugin* owner;
    std::string structName;
};

// The session's published variables and dialogs; the tool settings window is always there.
struct DialogRegistry {
    DialogRegistry() {
        auto d = std::make_unique<XenDialogBox>();
        d->id = XEN_DIALOG_TOOLSETTINGS;
        d->window.kind = 1;
        d->window.visible = false;
        d->window.rect = {1680, 10, 1980, 400};
        toolSettings = d.get();
        dialogs.push_back(std::move(d));
    }
    std::map<std::string, Published> variables;
    std::vector<std::unique_ptr<XenDialogBox>> dialogs;
    XenDialogBox* toolSettings = nullptr;
    std::set<const XenDialogItem*> liveItems;
};

DialogRegistry& Dialogs() {
    return Host::Get().parts.Get<DialogRegistry>();
}

// Anything but an array of four gives an empty rectangle.
ScreenRect RectOf(const nlohmann::json& r) {
    if (!r.is_array() || r.size() != 4) return {};
    return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

// Items from "itemLists" or "dialogs" of a resource file: {"TYPE:ID": [{"type":"dTxt","id":1,...}]}
// or {"TYPE:ID": {"title": "...", "items": [...]}}.
bool LoadItems(XenDialogBox* d, RscFileHandle file, const char* section, uint32_t type, int id) {
    const std::string* raw = PluginRawJson(file);
    if (!raw) return false;
    // Parsing without exceptions: malformed text gives a discarded value, which is tested in the
    // next line.
    auto j = nlohmann::json::parse(*raw, nullptr, false);
    if (j.is_discarded() || !j.contains(section)) return false;
    std::string key = TypeToString(type) + ":" + std::to_string(id);
    if (!j[section].contains(key)) return false;
    // def points at the JSON that holds the items; it starts at the entry itself and may be moved
    // to a shared item list below.
    const nlohmann::json* def = &j[section][key];
    if (def->is_object()) {
        // The box's present value is the default for each field, so what the resource leaves out
        // stays as it was.
        d->title = def->value("title", d->title);
        d->fontHeight = def->value("fontHeight", d->fontHeight);
        d->hookId = def->value("hook", d->hookId);
        if (def->contains("extent")) {
            d->extentWidth = (*def)["extent"][0].get<int>();
            d->extentHeight = (*def)["extent"][1].get<int>();
        }
        // A dialog may take its items from an item list.
        if (def->contains("itemList")) {
            // "itemList": 12 looks up "dilt:12". If that list is not there, def stays on the
            // dialog and its own "items" are used.
            std::string listKey = "dilt:" + std::to_string(def->value("itemList", 0));
            if (j.contains("itemLists") && j["itemLists"].contains(listKey)) {
                const nlohmann::json* list = &j["itemLists"][listKey];
                def = list;
            }
        }
    }
    // A named constant, so that both arms of the choice below are const references and list binds
    // to the items without copying them. It must outlive the loop.
    const nlohmann::json empty = nlohmann::json::array();
    const auto& list = def->is_object() ? (def->contains("items") ? (*def)["items"] : empty) : *def;
    for (const auto& it : list) {
        auto item = std::make_unique<XenDialogItem>();
        item->dialog = d;
        item->type = StringToType(it.value("type", ""));
        item->id = it.value("id", 0);
        // A synonym may be one number or an array; both end up as a list, which the synonym
        // functions search.
        if (it.contains("synonym")) {
            if (it["synonym"].is_array())
                for (const auto& s : it["synonym"]) item->synonyms.push_back(s.get<int>());
            else
                item->synonyms.push_back(it["synonym"].get<int>());
        }
        item->hookId = it.value("hook", 0);
        item->popupHookId = it.value("popupHook", 0);
        item->groupKey = it.value("group", 0);
        item->label = it.value("label", "");
        item->text = it.value("text", "");
        if (it.contains("rect")) item->rect = RectOf(it["rect"]);
        item->state = it.value("state", 0);
        item->access = it.value("access", "");
        // The mask is text so that it can be written in hex: base 0 reads "0x10" and "16" alike.
        // Text that is not a number makes stoul throw.
        item->mask = uint32_t(std::stoul(it.value("mask", std::string("0")), nullptr, 0));
        item->format = it.value("format", "");
        item->minimum = it.value("min", 0.0);
        item->maximum = it.value("max", 100.0);
        item->enabled = it.value("enabled", true);
        item->visible = it.value("visible", true);
        item->value = it.value("value", 0.0);
        if (it.contains("members"))
            for (const auto& m : it["members"]) {
                // A member is either [text, number] or plain text, whose number is then its
                // position. "A", ["B", 7], "C" get 0, 7 and 2; SelectFromValue compares the item's
                // value with these numbers.
                if (m.is_array())
                    item->members.push_back({m[0].get<std::string>(), m[1].get<int>()});
                else
                    item->members.push_back({m.get<std::string>(), int(item->members.size())});
            }
        // Registered by address before the pointer moves into the list; moving a unique_ptr does
        // not move the item it owns.
        Dialogs().liveItems.insert(item.get());
        d->items.push_back(std::move(item));
    }
    // Without a given extent the dialog grows to hold its items: rectangles that end at (90, 30)
    // and (120, 60) give 120 by 60.
    if (d->extentWidth == 0)
        for (const auto& it : d->items) {
            d->extentWidth = std::max(d->extentWidth, it->rect.right);
            d->extentHeight = std::max(d->extentHeight, it->rect.bottom);
        }
    return true;
}

void FreeItems(XenDialogBox* d) {
    // The addresses leave liveItems before the items are deleted; otherwise ItemAlive would go on
    // accepting freed pointers.
    for (auto& it : d->items) Dialogs().liveItems.erase(it.get());
    d->items.clear();
    d->focus = nullptr;
}

int IndexOf(const XenDialogItem* item) {
    if (!item || !item->dialog) return -1;
    auto& v = item->dialog->items;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == item) return int(i);
    return -1;
}

// Copies the pointers because a hook called in a loop may free or add items, which would break a
// walk over d->items itself. The copied pointers can go stale, so the users of this list test each
// with ItemAlive, directly or through SendItemMessage.
std::vector<XenDialogItem*> ItemsOf(XenDialogBox* d) {
    std::vector<XenDialogItem*> v;
    for (auto& it : d->items) v.push_back(it.get());
    return v;
}

// Runs a hook of the owner plug-in (or of any plug-in that published it).
bool CallHook(int hookId, Plugin* owner, DialogItemMessage* m) {
    if (hookId <= 0) return false;
    Host& h = Host::Get();
    for (auto& p : h.plugins) {
        // With an owner, only that plug-in's hooks are searched, so two plug-ins may use the same
        // hook id. The first match with a function is called and ends the search.
        if (owner && p.get() != owner) continue;
        for (const DialogHookInfo& info : p->hooks)
            if (info.hookId == hookId && info.function) {
                // Saved and put back, not cleared, because hooks nest: one hook may synch an item
                // whose own hook then runs inside it.
                Plugin* saved = h.currentPlugin;
                h.currentPlugin = p.get();
                info.function(m);
                h.currentPlugin = saved;
                return true;
            }
    }
    return false;
}

bool IsListType(uint32_t t) {
    return t == XEN_ITEM_LISTBOX || t == XEN_ITEM_COMBOBOX;
}
bool IsMemberType(uint32_t t) {
    return t == XEN_ITEM_OPTIONBUTTON || t == XEN_ITEM_BUTTONGROUP;
}

// Members, not strings: a list of 12 strings with 3 per member has 4. A list type without a string
// list has none.
int MemberCount(const XenDialogItem* item) {
    if (IsListType(item->type))
        return item->list ? xenStringList_count(item->list) / std::max(1, item->stringsPerMember) : 0;
    return int(item->members.size());
}

// Selection from the value: list types by position, member types by member value.
void SelectFromValue(XenDialogItem* item) {
    if (IsListType(item->type)) {
        int n = MemberCount(item);
        int v = int(std::lround(item->value));
        // A value outside the list selects nothing (-1) but is itself left unchanged.
        item->selected = v >= 0 && v < n ? v : -1;
    } else if (IsMemberType(item->type)) {
        item->selected = -1;
        // The members' numbers need not be their positions: with numbers 0, 7, 2 and value 7 the
        // selection is 1. If several match, the last one wins.
        for (size_t i = 0; i < item->members.size(); ++i)
            if (item->members[i].info == int(std::lround(item->value))) item->selected = int(i);
    }
}

std::string FormatValue(const XenDialogItem* item, double v) {
    char buf[256];
    // The format comes from the resource and receives one double, so it needs a single %f, %e or
    // %g kind of conversion. Without a format, 2.50 shows as 2.5.
    std::snprintf(buf, sizeof(buf), item->format.empty() ? "%g" : item->format.c_str(), v);
    return buf;
}

// Sets only the fields that say where the message comes from; value, text and changed stay as the
// caller or a previous hook left them.
void FillMessage(XenDialogItem* item, DialogItemMessage* m) {
    m->dialog = item->dialog;
    m->item = item;
    m->itemType = item->type;
    m->itemId = item->id;
    m->itemIndex = IndexOf(item);
    m->qualifier = statedataP->qualifierMask;
}

void CopyText(DialogItemMessage* m, const std::string& text) {
    // Text longer than the message's buffer is cut, and the result is always terminated.
    std::snprintf(m->text, sizeof(m->text), "%s", text.c_str());
}

}  // namespace

// The outputs are written only when the name is known.
bool FindPublished(const std::string& name, void** address, std::string* structName, Plugin** owner) {
    auto& v = Dialogs().variables;
    auto it = v.find(name);
    if (it == v.end()) return false;
    *address = it->second.address;
    *structName = it->second.structName;
    *owner = it->second.owner;
    return true;
}

// Compares the address without reading through it, so it may be asked about an item that has
// already been freed.
bool ItemAlive(const XenDialogItem* item) {
    return item && Dialogs().liveItems.count(item) != 0;
}

// The same kind of test for dialogs: it looks only at addresses.
bool DialogAlive(const XenDialogBox* dialog) {
    for (auto& d : Dialogs().dialogs)
        if (d.get() == dialog) return true;
    return false;
}

int SendItemMessage(XenDialogItem* item, int type, DialogItemMessage* m) {
    // Every item message passes this test, so callers may send to an item that an earlier hook has
    // destroyed; that gives 0 and does nothing.
    if (!ItemAlive(item)) return 0;
    FillMessage(item, m);
    m->messageType = type;
    m->handled = 0;
    Plugin* owner = item->dialog ? item->dialog->owner : nullptr;
    // Both hook ids are copied before any call, because the item may be gone once the first hook
    // returns.
    int popupHook = item->popupHookId;
    int hook = item->hookId;
    // Pop-up messages reach the pop-up list first, then the combo box.
    if ((type == 60 || type == 61) && popupHook) {
        CallHook(popupHook, owner, m);
        if (!ItemAlive(item)) return m->handled;
        // The pop-up hook worked on the same message and may have overwritten these fields, so
        // they are set again for the second hook. handled is not reset, so an answer of the first
        // hook survives if the second gives none.
        FillMessage(item, m);
        m->messageType = type;
    }
    CallHook(hook, owner, m);
    return m->handled;
}

void SendDialogMessage(XenDialogBox* dialog, int type, int keyCode) {
    // A dialog without a hook gets no messages. For the others itemIndex -1 marks a message that
    // belongs to no item.
    if (!dialog || !dialog->hookId) return;
    DialogItemMessage m{};
    m.messageType = type;
    m.dialog = dialog;
    m.itemIndex = -1;
    m.keyCode = keyCode;
    CallHook(dialog->hookId, dialog->owner, &m);
}

void SynchItem(XenDialogItem* item) {
    if (!ItemAlive(item)) return;
    ++item->synchCount;
    // 66 lets the hook bring the bound value (and a text of its own) up to date; 56 then shows
    // the value read from the access.
    DialogItemMessage m{};
    double v = item->value;
    ReadAccess(item->access, item->mask, &v);
    // Only a text item bound to a variable shows a formatted number; an unbound one keeps its own
    // text.
    const bool valueText = item->type == XEN_ITEM_TEXT && !item->access.empty();
    m.value = v;
    CopyText(&m, valueText ? FormatValue(item, v) : item->text);
    int reloaded = SendItemMessage(item, 66, &m);
    if (!ItemAlive(item)) return;
    // Read again because the hook may have changed the variable while it handled 66. If there is
    // nothing to read, the item keeps its value.
    if (ReadAccess(item->access, item->mask, &v)) item->value = v;
    m.value = item->value;
    // A hook that reports 66 as handled has supplied its own text, which stays. Otherwise the text
    // follows the value just read: with "%.2f" and a variable the hook moved from 1.5 to 2, it
    // becomes "2.00".
    if (valueText && !reloaded) CopyText(&m, FormatValue(item, v));
    SendItemMessage(item, 56, &m);
    if (!ItemAlive(item)) return;
    // The hook may have rewritten the text during 56, so the message and not the item holds what
    // is to be shown. A scale takes it only when it is not empty and otherwise keeps its old text.
    if (item->type == XEN_ITEM_TEXT) item->text = m.text;
    if (item->type == XEN_ITEM_SCALE && m.text[0]) item->text = m.text;
    SelectFromValue(item);
}

// Works in whole passes: every item gets 50 before the first one is synchronised, and all are
// synchronised before the first 73. A hook can therefore rely on its neighbours being at the same
// stage. The dialog's own create message comes last, when the items are ready.
void CreateItems(XenDialogBox* dialog) {
    dialog->open = true;
    auto items = ItemsOf(dialog);
    for (XenDialogItem* it : items) {
        DialogItemMessage m{};
        SendItemMessage(it, 50, &m);
    }
    for (XenDialogItem* it : items) SynchItem(it);
    for (XenDialogItem* it : items) {
        DialogItemMessage m{};
        SendItemMessage(it, 73, &m);
    }
    SendDialogMessage(dialog, XEN_DIALOG_MSG_CREATE);
}

void DestroyItems(XenDialogBox* dialog) {
    // Items that were loaded but never went through CreateItems got no 50, so they get no 51
    // either; they are just freed.
    if (dialog->open) {
        for (XenDialogItem* it : ItemsOf(dialog)) {
            DialogItemMessage m{};
            SendItemMessage(it, 51, &m);
        }
    }
    dialog->open = false;
    FreeItems(dialog);
}

namespace {

// The part of a user change common to every item type: 55, store, 117, 71, 70, then a synch.
void CommitChange(XenDialogItem* item, DialogItemMessage& m, double newValue, bool isText) {
    // changed is set to 1 before 55, and a hook refuses the change by setting it to 0. The later
    // messages and the synch follow in either case, so a refused input is replaced by the stored
    // value.
    m.changed = 1;
    m.value = newValue;
    // The value before the change: a hook may store the typed value itself while it handles 55.
    double old = item->value;
    ReadAccess(item->access, item->mask, &old);
    SendItemMessage(item, 55, &m);
    if (!ItemAlive(item)) return;
    bool store = m.changed != 0;
    bool changed = false;
    if (store) {
        double stored = m.value;
        bool parsed = true;
        if (isText) {
            char* end = nullptr;
            // Leading numbers count: "12abc" stores 12. "abc" is not parsed, a bound variable
            // keeps its value, and the final synch puts the old number back into the field.
            stored = std::strtod(m.text, &end);
            parsed = end != m.text;
        }
        if (!item->access.empty()) {
            if (parsed) {
                WriteAccess(item->access, item->mask, stored);
                double now = old;
                // Compares what reads back, not what was typed: a write that leaves the variable
                // as it was counts as no change.
                ReadAccess(item->access, item->mask, &now);
                changed = now != old;
            }
        } else if (isText) {
            // An unbound text item keeps whatever was typed; its value follows only when the text
            // begins with a number.
            changed = item->text != m.text;
            item->text = m.text;
            if (parsed) item->value = stored;
        } else {
            changed = item->value != stored;
            item->value = stored;
        }
        if (!item->access.empty()) ReadAccess(item->access, item->mask, &item->value);
    }
    SelectFromValue(item);
    // From here on changed tells the hooks whether the stored value really moved, no longer
    // whether to store it. Typing 5 over 5 sends 117, 71 and 70 with 0.
    m.changed = changed ? 1 : 0;
    SendItemMessage(item, 117, &m);
    SendItemMessage(item, 71, &m);
    SendItemMessage(item, 70, &m);
    SynchItem(item);
}

void ClosePopup(XenDialogItem* item) {
    if (!item->popupOpen) return;
    // Cleared before the message, so a hook that causes another close while it handles 61 finds
    // the pop-up closed and does not start over.
    item->popupOpen = false;
    DialogItemMessage m{};
    SendItemMessage(item, 61, &m);
}

}  // namespace

bool UserSetItem(XenDialogItem* item, const std::string& value) {
    // A user cannot change what is hidden or disabled, so the scripted user cannot either.
    if (!ItemAlive(item) || !item->visible || !item->enabled) return false;
    DialogItemMessage m{};
    if (item->type == XEN_ITEM_TEXT) {
        // Typing moves the focus first, which sends 69 to the item that had it; that hook may
        // destroy this one, hence the second test.
        UserFocusItem(item);
        if (!ItemAlive(item)) return false;
        CopyText(&m, value);
        // The numeric argument is just the old value; for text CommitChange takes the new number
        // from m.text.
        CommitChange(item, m, item->value, true);
    } else {
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
        if (end == value.c_str()) return false;
        if (item->type == XEN_ITEM_SCALE) {
            // A scale first stays within its range: 150 on a scale of 0 to 100 becomes 100. Then
            // 68 lets the hook adjust the value before it is committed. clamp needs minimum <=
            // maximum.
            v = std::clamp(v, item->minimum, item->maximum);
            m.value = v;
            SendItemMessage(item, 68, &m);
            if (!ItemAlive(item)) return true;
            v = m.value;
        }
        if (item->type == XEN_ITEM_BUTTONGROUP || item->type == XEN_ITEM_LISTBOX) {
            // A push of one of the group's buttons or of a list member.
            item->value = v;
            SelectFromValue(item);
            if (!item->access.empty()) WriteAccess(item->access, item->mask, v);
            m.value = v;
            SendItemMessage(item, 54, &m);
        } else {
            // Only combo boxes get this far as a list type. Their value is a position, so 3
            // members allow 0 to 2.
            if (IsListType(item->type) && (v < 0 || v >= MemberCount(item))) return false;
            CopyText(&m, item->text);
            CommitChange(item, m, v, false);
            if (item->type == XEN_ITEM_COMBOBOX && ItemAlive(item)) ClosePopup(item);
        }
    }
    // Comes after the last message of the change, and the item is not touched afterwards, since a
    // command may close its dialog.
    RunQueuedCommands();
    return true;
}

bool UserPressItem(XenDialogItem* item) {
    if (!ItemAlive(item) || !item->visible || !item->enabled) return false;
    DialogItemMessage m{};
    switch (item->type) {
        case XEN_ITEM_TOGGLEBUTTON:
            // A toggle is a change of value, so it takes the whole commit path; UserSetItem also
            // runs the queued commands.
            return UserSetItem(item, item->value != 0 ? "0" : "1");
        case XEN_ITEM_COMBOBOX:
            if (item->popupOpen) {
                ClosePopup(item);
            } else {
                item->popupOpen = true;
                // The value of message 60 tells who opened the pop-up: 2 for a press by the user,
                // 1 for a call of xenDialog_comboOpenPopup.
                m.value = 2;
                SendItemMessage(item, 60, &m);
            }
            break;
        case XEN_ITEM_ITEMCOMMAND:
            SendItemMessage(item, 54, &m);
            if (ItemAlive(item)) SendItemMessage(item, 70, &m);
            break;
        default:
            m.value = item->value;
            SendItemMessage(item, 54, &m);
            break;
    }
    RunQueuedCommands();
    return true;
}

bool UserFocusItem(XenDialogItem* item) {
    if (!ItemAlive(item) || !item->dialog) return false;
    XenDialogBox* d = item->dialog;
    xenWindow_setInputFocusExt(&d->window, 1, 0, 0);
    XenDialogItem* previous = d->focus;
    // An item that already has the focus gets none of the messages below; only the window's input
    // focus has been renewed.
    if (previous == item) return true;
    // Set before 69 is sent, so the hook of the item being left already sees the new focus.
    d->focus = item;
    if (ItemAlive(previous)) {
        DialogItemMessage m{};
        CopyText(&m, previous->text);
        m.value = previous->value;
        SendItemMessage(previous, 69, &m);
        // The hook may have corrected the text while the item lost the focus; only text items take
        // it back.
        if (ItemAlive(previous) && previous->type == XEN_ITEM_TEXT) previous->text = m.text;
    }
    return true;
}

bool UserKeyItem(XenDialogItem* item, uint32_t code) {
    if (!ItemAlive(item) || !item->visible || !item->enabled) return false;
    UserFocusItem(item);
    // The host's input monitors see the key first; one that uses it keeps it from the item.
    XenInputEvent e{
        XEN_INPUT_KEY,      0, 2, code, statedataP->qualifierMask, &item->dialog->window, statedataP->cursorX,
        statedataP->cursorY};
    for (XenInputMonitorFunc f : Host::Get().inputMonitors)
        if (f && f(&e)) {
            RunQueuedCommands();
            return true;
        }
    if (!ItemAlive(item)) return true;
    DialogItemMessage m{};
    m.keyCode = int(code);
    m.value = item->value;
    // Enter and Escape close a pop-up that was open before the key (not one the key opened).
    const bool popupWasOpen = item->popupOpen;
    SendItemMessage(item, 58, &m);
    if (ItemAlive(item) && item->type == XEN_ITEM_COMBOBOX && popupWasOpen && item->popupOpen &&
        (code == 13 || code == 27))
        ClosePopup(item);
    if (ItemAlive(item) && item->dialog && item->dialog->hookId && code == 27)
        SendDialogMessage(item->dialog, XEN_DIALOG_MSG_KEY, int(code));
    RunQueuedCommands();
    return true;
}

XenDialogBox* FindDialog(int id) {
    // The tool settings box exists all the time, so while hidden it counts as not open.
    for (auto& d : Dialogs().dialogs)
        if (d->id == id && (d.get() != Dialogs().toolSettings || d->window.visible)) return d.get();
    return nullptr;
}

XenDialogItem* FindUserItem(uint32_t type, int id) {
    // Ids may repeat across dialogs; the first match in list order wins, which puts the visible
    // tool settings before the other dialogs.
    for (auto& d : Dialogs().dialogs) {
        if (d.get() == Dialogs().toolSettings && !d->window.visible) continue;
        for (auto& it : d->items)
            if (it->type == type && it->id == id) return it.get();
    }
    return nullptr;
}

bool OpenToolSettingsDialog(int itemListId) {
    XenDialogBox* d = Dialogs().toolSettings;
    // The old items go while d->owner is still their plug-in; CallHook uses the owner to find the
    // hook for message 51.
    DestroyItems(d);
    Plugin* owner = Host::Get().CallingPlugin();
    d->owner = owner;
    // Zeroed so that LoadItems measures the new items instead of keeping the size of the previous
    // list.
    d->extentWidth = d->extentHeight = 0;
    if (!LoadItems(d, nullptr, "itemLists", XEN_RTYPE('d', 'i', 'l', 't'), itemListId)) return false;
    d->window.visible = true;
    // The top left corner stays where it was; only the size follows the new items.
    d->window.rect.right = d->window.rect.left + d->extentWidth;
    d->window.rect.bottom = d->window.rect.top + d->extentHeight;
    xenWindow_setInputFocusExt(&d->window, 1, 0, 0);
    // Comes after the window is visible and sized, so a hook that looks at either while it handles
    // its first message sees the final state.
    CreateItems(d);
    RunQueuedCommands();
    return true;
}

void CloseToolSettingsDialog() {
    XenDialogBox* d = Dialogs().toolSettings;
    DestroyItems(d);
    d->window.visible = false;
}

std::string DialogJson(XenDialogBox* d) {
    using nlohmann::json;
    std::string out;
    const ScreenRect& w = d->window.rect;
    json head = {{"dialog", d->id},
                 {"title", d->title},
                 {"visible", d->window.visible},
                 {"fontHeight", d->fontHeight},
                 {"extent", {d->extentWidth, d->extentHeight}},
                 {"place", {w.left, w.top}},
                 {"redraws", d->redraws}};
    out += head.dump() + "\n";
    for (auto& it : d->items) {
        json j = {{"type", TypeToString(it->type)},
                  {"id", it->id},
                  {"enabled", it->enabled},
                  {"visible", it->visible},
                  {"value", it->value},
                  {"text", it->text},
                  {"rect", {it->rect.left, it->rect.top, it->rect.right, it->rect.bottom}}};
        if (it->groupKey) j["group"] = it->groupKey;
        if (!it->label.empty()) j["label"] = it->label;
        if (TypeToString(it->type) == "scle") {
            j["min"] = it->minimum;
            j["max"] = it->maximum;
        }
        int n = MemberCount(it.get());
        if (n > 0) {
            json members = json::array();
            for (int i = 0; i < n; ++i) {
                if (IsListType(it->type)) {
                    const char* t = nullptr;
                    xenStringList_getMember(&t, nullptr, it->list, i * std::max(1, it->stringsPerMember));
                    members.push_back(t ? t : "");
                } else {
                    members.push_back(it->members[i].text);
                }
            }
            j["members"] = members;
            j["selected"] = it->selected;
            if (!IsListType(it->type)) {
                json values = json::array();
                for (int i = 0; i < n; ++i) values.push_back(it->members[size_t(i)].info);
                j["memberValues"] = values;
            }
        }
        out += j.dump() + "\n";
    }
    return out;
}

void DropPluginDialogs(Plugin* plugin) {
    DialogRegistry& s = Dialogs();
    for (auto& d : s.dialogs)
        if (d->owner == plugin) {
            DestroyItems(d.get());
            d->owner = nullptr;
        }
    auto& list = s.dialogs;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](auto& x) { return x.get() != s.toolSettings && x->items.empty(); }),
               list.end());
    if (s.toolSettings->items.empty()) s.toolSettings->window.visible = false;
    auto& v = s.variables;
    for (auto it = v.begin(); it != v.end();) it = it->second.owner == plugin ? v.erase(it) : std::next(it);
}

}  // namespace velahost

using velahost::Dialogs;

extern "C" {

// There is one set for the whole host; the arguments are ignored, and the result serves only as a
// handle that is not null.
void* xenCExpression_initializeSet(int, int, int) {
    return &Dialogs().variables;
}

StatusInt xenDialog_publishComplexVariable(void* set, const char* structName, const char* variableName,
                                           void* address) {
    if (!set || !structName || !variableName || !address) return XEN_ERROR;
    // Publishing a name again replaces its address, structure name and owner.
    Dialogs().variables[variableName] = {address, velahost::Host::Get().CallingPlugin(), structName};
    return XEN_SUCCESS;
}

void* xenDialog_findPublishedVariable(const char* variableName) {
    if (!variableName) return nullptr;
    auto it = Dialogs().variables.find(variableName);
    return it == Dialogs().variables.end() ? nullptr : it->second.address;
}

StatusInt xenDialog_hookPublish(int count, const DialogHookInfo* hooks) {
    velahost::Plugin* p = velahost::Host::Get().CallingPlugin();
    if (!p || count < 0 || (count && !hooks)) return XEN_ERROR;
    // The entries are copied, so the caller's array need not stay. They are added to those
    // published earlier, and for a repeated id CallHook finds the earlier one.
    for (int i = 0; i < count; ++i) p->hooks.push_back(hooks[i]);
    return XEN_SUCCESS;
}

DialogBoxP xenDialog_find(int dialogId, void*) {
    return velahost::FindDialog(dialogId);
}

DialogBoxP xenDialog_openFromResource(RscFileHandle file, int dialogId, DialogBoxP parent) {
    auto d = std::make_unique<XenDialogBox>();
    d->id = dialogId;
    d->window.kind = 1;
    d->parent = parent;
    d->owner = velahost::Host::Get().CallingPlugin();
    if (!velahost::LoadItems(d.get(), file, "dialogs", XEN_RTYPE('d', 'B', 'o', 'x'), dialogId)) {
        // Takes any items out of liveItems before the box is deleted at the end of this scope.
        velahost::FreeItems(d.get());
        return nullptr;
    }
    // The dialog opens at its parent's top left corner, or at (100, 100) without one; the far
    // corner of base is not used.
    ScreenRect base = parent ? parent->window.rect : ScreenRect{100, 100, 400, 400};
    d->window.rect = {base.left, base.top, base.left + d->extentWidth, base.top + d->extentHeight};
    DialogBoxP raw = d.get();
    // Added to the list before CreateItems, so hooks can already find the dialog by its id. raw
    // stays valid because only the owning pointer moves.
    Dialogs().dialogs.push_back(std::move(d));
    velahost::CreateItems(raw);
    return raw;
}

void xenDialog_close(DialogBoxP dialog) {
    auto& list = Dialogs().dialogs;
    if (!dialog || dialog == Dialogs().toolSettings || !velahost::DialogAlive(dialog)) return;
    // The dialog's hook runs first, while the items still exist. It may close the dialog itself,
    // hence the test that follows.
    velahost::SendDialogMessage(dialog, XEN_DIALOG_MSG_DESTROY);
    if (!velahost::DialogAlive(dialog)) return;
    velahost::DestroyItems(dialog);
    // The window is part of the box, so the input focus must let go of it before the box is
    // deleted below.
    if (xenWindow_getInputFocus() == &dialog->window) xenWindow_setInputFocusExt(nullptr, 0, 0, 0);
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& d) { return d.get() == dialog; }),
               list.end());
}

DialogItemP xenDialog_itemGetByTypeAndId(DialogBoxP dialog, uint32_t type, int id, int occurrence) {
    if (!dialog) return nullptr;
    // occurrence counts from 0 among the items with this type and id: 1 skips the first match and
    // returns the second.
    for (auto& it : dialog->items)
        if (it->type == type && it->id == id && occurrence-- <= 0) return it.get();
    return nullptr;
}

StatusInt xenDialog_itemSynch(DialogBoxP dialog, uint32_t type, int id) {
    DialogItemP item = xenDialog_itemGetByTypeAndId(dialog, type, id, 0);
    if (!item) return XEN_ERROR;
    velahost::SynchItem(item);
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemsSynch(DialogBoxP dialog) {
    if (!dialog) return XEN_ERROR;
    for (XenDialogItem* it : velahost::ItemsOf(dialog)) velahost::SynchItem(it);
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemSetEnabled(DialogItemP item, bool enabled) {
    if (!item) return XEN_ERROR;
    item->enabled = enabled;
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemSetVisible(DialogItemP item, bool visible) {
    if (!item) return XEN_ERROR;
    item->visible = visible;
    // A hidden item gives the keyboard focus to the next visible item.
    XenDialogBox* d = item->dialog;
    if (!visible && d && d->focus == item) {
        // The search only goes forward: if no visible item follows, the dialog has no focus item.
        // No focus message is sent.
        d->focus = nullptr;
        int i = velahost::IndexOf(item);
        for (size_t k = size_t(i + 1); k < d->items.size(); ++k)
            if (d->items[k]->visible) {
                d->focus = d->items[k].get();
                break;
            }
    }
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemSetValue(DialogItemP item, double value) {
    if (!item) return XEN_ERROR;
    // Changes only the item, not the variable behind its access, and sends no message. The next
    // synch reads the variable again and may replace this value.
    item->value = value;
    velahost::SelectFromValue(item);
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemGetValue(DialogItemP item, double* value) {
    if (!item || !value) return XEN_ERROR;
    *value = item->value;
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemGetRect(DialogItemP item, ScreenRect* rect) {
    if (!item || !rect) return XEN_ERROR;
    *rect = item->rect;
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemSetRect(DialogItemP item, const ScreenRect* rect) {
    if (!item || !rect) return XEN_ERROR;
    item->rect = *rect;
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemGetState(DialogItemP item, int* state) {
    if (!item || !state) return XEN_ERROR;
    *state = item->state;
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemSetState(DialogItemP item, int state) {
    if (!item) return XEN_ERROR;
    item->state = state;
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemSetText(DialogItemP item, const char* text) {
    if (!item) return XEN_ERROR;
    item->text = text ? text : "";
    return XEN_SUCCESS;
}

StatusInt xenDialog_synonymsSynch(DialogBoxP dialog, int synonymId) {
    if (!dialog) {
        // The dialogs are collected first because a synch runs hooks, and these may open or close
        // dialogs while the loop is running.
        std::vector<XenDialogBox*> all;
        for (auto& d : Dialogs().dialogs) all.push_back(d.get());
        for (XenDialogBox* d : all)
            if (velahost::DialogAlive(d)) xenDialog_synonymsSynch(d, synonymId);
        return XEN_SUCCESS;
    }
    for (XenDialogItem* it : velahost::ItemsOf(dialog))
        if (velahost::ItemAlive(it) &&
            std::find(it->synonyms.begin(), it->synonyms.end(), synonymId) != it->synonyms.end())
            velahost::SynchItem(it);
    return XEN_SUCCESS;
}
StatusInt xenDialog_synonymsEnable(DialogBoxP dialog, int synonymId, bool enabled) {
    if (!dialog) {
        // No hook runs here, so the list can be walked directly.
        for (auto& d : Dialogs().dialogs) xenDialog_synonymsEnable(d.get(), synonymId, enabled);
        return XEN_SUCCESS;
    }
    for (auto& it : dialog->items)
        if (std::find(it->synonyms.begin(), it->synonyms.end(), synonymId) != it->synonyms.end())
            it->enabled = enabled;
    return XEN_SUCCESS;
}
StatusInt xenDialog_synonymsSetVisible(DialogBoxP dialog, int synonymId, bool visible) {
    if (!dialog) {
        for (auto& d : Dialogs().dialogs) xenDialog_synonymsSetVisible(d.get(), synonymId, visible);
        return XEN_SUCCESS;
    }
    for (auto& it : dialog->items)
        if (std::find(it->synonyms.begin(), it->synonyms.end(), synonymId) != it->synonyms.end())
            xenDialog_itemSetVisible(it.get(), visible);
    return XEN_SUCCESS;
}

// The handle points into the box and is valid only until the dialog is closed.
WindowHandle xenDialog_getWindow(DialogBoxP dialog) {
    return dialog ? &dialog->window : nullptr;
}

StatusInt xenDialog_setTitle(DialogBoxP dialog, const char* title) {
    if (!dialog) return XEN_ERROR;
    dialog->title = title ? title : "";
    return XEN_SUCCESS;
}

int xenDialog_itemCount(DialogBoxP dialog) {
    return dialog ? int(dialog->items.size()) : 0;
}

DialogItemP xenDialog_itemGetByIndex(DialogBoxP dialog, int index) {
    if (!dialog || index < 0 || index >= int(dialog->items.size())) return nullptr;
    return dialog->items[size_t(index)].get();
}

StatusInt xenDialog_itemGetInfo(DialogItemP item, uint32_t* type, int* id, int* groupKey) {
    if (!item) return XEN_ERROR;
    // Each output is optional; a null pointer skips it.
    if (type) *type = item->type;
    if (id) *id = item->id;
    if (groupKey) *groupKey = item->groupKey;
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemIsVisible(DialogItemP item, bool* visible) {
    if (!item || !visible) return XEN_ERROR;
    *visible = item->visible;
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemGetText(DialogItemP item, char* out, size_t outSize) {
    if (!item || !out || !outSize) return XEN_ERROR;
    // Cut to outSize - 1 characters and terminated.
    std::snprintf(out, outSize, "%s", item->text.c_str());
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemSetLabel(DialogItemP item, const char* label) {
    if (!item) return XEN_ERROR;
    item->label = label ? label : "";
    return XEN_SUCCESS;
}

int xenDialog_getFontHeight(DialogBoxP dialog) {
    return dialog ? dialog->fontHeight : 0;
}

StatusInt xenDialog_getExtent(DialogBoxP dialog, int* width, int* height) {
    if (!dialog) return XEN_ERROR;
    if (width) *width = dialog->extentWidth;
    if (height) *height = dialog->extentHeight;
    return XEN_SUCCESS;
}

StatusInt xenDialog_setExtent(DialogBoxP dialog, int width, int height) {
    if (!dialog || width < 0 || height < 0) return XEN_ERROR;
    dialog->extentWidth = width;
    dialog->extentHeight = height;
    // The window follows the extent with its top left corner fixed, so the two sizes stay equal.
    dialog->window.rect.right = dialog->window.rect.left + width;
    dialog->window.rect.bottom = dialog->window.rect.top + height;
    return XEN_SUCCESS;
}

StatusInt xenDialog_setPosition(DialogBoxP dialog, int x, int y) {
    if (!dialog) return XEN_ERROR;
    ScreenRect& r = dialog->window.rect;
    // Moves without resizing: (100, 100, 400, 300) put at (50, 60) becomes (50, 60, 350, 260).
    int w = r.right - r.left, h = r.bottom - r.top;
    r = {x, y, x + w, y + h};
    return XEN_SUCCESS;
}

StatusInt xenDialog_getScreenUsableRect(DialogBoxP dialog, ScreenRect* rect) {
    if (!dialog || !rect) return XEN_ERROR;
    // One screen of 2000 x 1200 pixels with a task bar of 40 pixels at the bottom.
    *rect = {0, 0, 2000, 1160};
    return XEN_SUCCESS;
}

void xenDialog_processPendingEvents() {}

StatusInt xenDialog_clearContent(DialogBoxP dialog) {
    if (!dialog) return XEN_ERROR;
    // Nothing is drawn; the call is just counted.
    ++dialog->clears;
    return XEN_SUCCESS;
}

StatusInt xenDialog_drawAllItems(DialogBoxP dialog) {
    if (!dialog) return XEN_ERROR;
    // Counts the request; DialogJson reports the number, so a script can see how often a plug-in
    // redraws.
    ++dialog->redraws;
    return XEN_SUCCESS;
}

StatusInt xenDialog_drawBevelFrame(DialogBoxP dialog) {
    if (!dialog) return XEN_ERROR;
    dialog->bevel = true;
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemSetStringList(DialogItemP item, StringListP list, int stringsPerMember) {
    if (!item || stringsPerMember < 1) return XEN_ERROR;
    // The item keeps the pointer, not a copy, so the list has to live as long as the item uses it.
    // The selection is worked out again because the new list may be shorter.
    item->list = list;
    item->stringsPerMember = stringsPerMember;
    velahost::SelectFromValue(item);
    return XEN_SUCCESS;
}

int xenDialog_itemMemberCount(DialogItemP item) {
    return item ? velahost::MemberCount(item) : 0;
}

StatusInt xenDialog_itemSetMemberText(DialogItemP item, int index, const char* text) {
    if (!item || index < 0 || index >= int(item->members.size())) return XEN_ERROR;
    // Changes the text only; the member's number, and with it the selection, stays.
    item->members[size_t(index)].text = text ? text : "";
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemGetSelection(DialogItemP item, int* index) {
    if (!item || !index) return XEN_ERROR;
    *index = item->selected;
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemSetSelection(DialogItemP item, int index) {
    if (!item || index < -1 || index >= velahost::MemberCount(item)) return XEN_ERROR;
    item->selected = index;
    // Keeps value and selection in step: a list takes the position, the other types the member's
    // number. With -1 a list's value becomes -1, while the other types keep theirs. No message is
    // sent.
    if (velahost::IsListType(item->type))
        item->value = index;
    else if (index >= 0)
        item->value = item->members[size_t(index)].info;
    return XEN_SUCCESS;
}

StatusInt xenDialog_comboOpenPopup(DialogItemP item) {
    if (!item || item->type != XEN_ITEM_COMBOBOX) return XEN_ERROR;
    if (item->popupOpen) return XEN_SUCCESS;
    // Set before the message, so a hook that opens the pop-up again while it handles 60 returns at
    // once.
    item->popupOpen = true;
    DialogItemMessage m{};
    m.value = 1;
    velahost::SendItemMessage(item, 60, &m);
    return XEN_SUCCESS;
}

DialogItemP xenDialog_getFocusItem(DialogBoxP dialog) {
    return dialog ? dialog->focus : nullptr;
}

StatusInt xenDialog_setFocusItem(DialogItemP item) {
    if (!item || !item->dialog) return XEN_ERROR;
    // Moves the focus silently: unlike UserFocusItem it sends no 69 to the item that loses it.
    item->dialog->focus = item;
    return XEN_SUCCESS;
}

DialogBoxP xenToolSettings_get() {
    return Dialogs().toolSettings;
}

StatusInt xenToolSettings_freeItems() {
    // Only the items go; the window stays visible if it was, and the owner stays set for the next
    // load.
    velahost::DestroyItems(Dialogs().toolSettings);
    return XEN_SUCCESS;
}

StatusInt xenToolSettings_loadItems(RscFileHandle file, uint32_t type, int id) {
    XenDialogBox* d = Dialogs().toolSettings;
    if (!d->owner) d->owner = velahost::Host::Get().CallingPlugin();
    // LoadItems appends, so to replace the contents the old items have to be freed first.
    if (!velahost::LoadItems(d, file, "itemLists", type, id)) return XEN_ERROR;
    // While the window is hidden the items are only loaded; their hooks get no messages here.
    if (d->window.visible) velahost::CreateItems(d);
    return XEN_SUCCESS;
}

StatusInt xenSystem_getApplicationResourceFile(char* out, size_t outSize, const char* name) {
    if (!out || outSize == 0) return XEN_ERROR;
    out[0] = 0;
    velahost::Host& h = velahost::Host::Get();
    velahost::Plugin* match = nullptr;
    if (name && *name)
        for (auto& p : h.plugins) {
            // A plug-in answers to its name with or without the "lib" prefix: "navlens" finds
            // "libnavlens".
            std::string stem = p->name.rfind("lib", 0) == 0 ? p->name.substr(3) : p->name;
            if (p->name == name || stem == name) match = p.get();
        }
    velahost::Plugin* use = match ? match : h.CallingPlugin();
    // Without a name this is the caller's own file. An unknown name also fills in the caller's
    // path, but the result is XEN_ERROR, so callers must look at the status and not at the text.
    if (use) std::snprintf(out, outSize, "%s", use->rscPath.c_str());
    return match || !(name && *name) ? XEN_SUCCESS : XEN_ERROR;
}

}  // extern "C"

namespace velahost {

namespace {
XenDialogItem* UserItem(const std::string& type, int id) {
    // Item types are written as four characters, such as "dTxt". The null result for anything else
    // needs no test in the callers below, because the User functions refuse a null item.
    if (type.size() != 4) return nullptr;
    return FindUserItem(StringToType(type), id);
}
}  // namespace

int OpenDialog(int itemListId) {
    return OpenToolSettingsDialog(itemListId) ? XEN_SUCCESS : XEN_ERROR;
}

void CloseDialog() {
    CloseToolSettingsDialog();
}

int DialogSet(const std::string& type, int id, const std::string& value) {
    return UserSetItem(UserItem(type, id), value) ? XEN_SUCCESS : XEN_ERROR;
}

int DialogPress(const std::string& type, int id) {
    return UserPressItem(UserItem(type, id)) ? XEN_SUCCESS : XEN_ERROR;
}

int DialogKey(const std::string& type, int id, uint32_t code) {
    return UserKeyItem(UserItem(type, id), code) ? XEN_SUCCESS : XEN_ERROR;
}

int DialogFocus(const std::string& type, int id) {
    return UserFocusItem(UserItem(type, id)) ? XEN_SUCCESS : XEN_ERROR;
}

std::string DialogText(int dialogId) {
    XenDialogBox* d = FindDialog(dialogId);
    // Empty text means that no such dialog is open; an open one gives at least its header line.
    return d ? DialogJson(d) : std::string();
}

std::vector<int> OpenDialogIds() {
    std::vector<int> ids;
    for (auto& d : Dialogs().dialogs)
        if (d.get() != Dialogs().toolSettings || d->window.visible) ids.push_back(d->id);
    return ids;
}

int DialogSnapshotPng(int dialogId, std::string* png) {
    XenDialogBox* d = FindDialog(dialogId);
    return d && DrawDialogPng(d, png) ? XEN_SUCCESS : XEN_ERROR;
}

int DialogSnapshot(int dialogId, const std::string& pngPath) {
    std::string png, error;
    if (DialogSnapshotPng(dialogId, &png) != XEN_SUCCESS) return XEN_ERROR;
    return ReplaceFile(pngPath, png, &error) ? XEN_SUCCESS : XEN_ERROR;
}

}  // namespace velahost
