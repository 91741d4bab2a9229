// Published variables, item hooks and the host's dialogs (item containers with state).
#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Host.h"
#include "RscFile.h"
#include "velahost/XenDialog.h"

struct XenDialogItem {
    uint32_t type = 0;
    int id = 0;
    int synonym = 0;
    int hookId = 0;
    bool enabled = true;
    bool visible = true;
    double value = 0;
    std::string text;
    int synchCount = 0;
    ScreenRect rect{};
    int state = 0;
};

struct XenDialogBox {
    int id = 0;
    std::string title;
    XenWindow window;
    std::vector<std::unique_ptr<XenDialogItem>> items;
};

namespace velahost {

const std::string* PluginRawJson(RscFileHandle file);

namespace {

struct Published {
    void* address;
    Plugin* owner;
};

struct DialogState {
    std::map<std::string, Published> variables;
    std::vector<std::unique_ptr<XenDialogBox>> dialogs;
    XenDialogBox* toolSettings = nullptr;
};

DialogState& Dialogs() {
    static DialogState s;
    if (!s.toolSettings) {
        auto d = std::make_unique<XenDialogBox>();
        d->id = XEN_DIALOG_TOOLSETTINGS;
        d->window.kind = 1;
        d->window.visible = false;
        d->window.rect = {1680, 10, 1980, 400};
        s.toolSettings = d.get();
        s.dialogs.push_back(std::move(d));
    }
    return s;
}

// Items from "itemLists" or "dialogs" of a resource file: {"TYPE:ID": [{"type":"dTxt","id":1,...}]}.
bool LoadItems(XenDialogBox* d, RscFileHandle file, const char* section, uint32_t type, int id) {
    const std::string* raw = PluginRawJson(file);
    if (!raw) return false;
    auto j = nlohmann::json::parse(*raw, nullptr, false);
    if (j.is_discarded() || !j.contains(section)) return false;
    std::string key = TypeToString(type) + ":" + std::to_string(id);
    if (!j[section].contains(key)) return false;
    const auto& def = j[section][key];
    const auto& list = def.is_object() ? def.value("items", nlohmann::json::array()) : def;
    if (def.is_object()) d->title = def.value("title", d->title);
    for (const auto& it : list) {
        auto item = std::make_unique<XenDialogItem>();
        item->type = StringToType(it.value("type", ""));
        item->id = it.value("id", 0);
        item->synonym = it.value("synonym", 0);
        item->hookId = it.value("hook", 0);
        item->text = it.value("label", "");
        if (it.contains("rect") && it["rect"].is_array() && it["rect"].size() == 4)
            item->rect = {it["rect"][0].get<int>(), it["rect"][1].get<int>(), it["rect"][2].get<int>(),
                          it["rect"][3].get<int>()};
        item->state = it.value("state", 0);
        d->items.push_back(std::move(item));
    }
    return true;
}

}  // namespace

void DropPluginDialogs(Plugin* plugin) {
    auto& v = Dialogs().variables;
    for (auto it = v.begin(); it != v.end();) it = it->second.owner == plugin ? v.erase(it) : std::next(it);
}

void ResetDialogs() {
    DialogState& d = Dialogs();
    d.variables.clear();
    d.toolSettings->items.clear();
    d.toolSettings->title.clear();
    d.toolSettings->window.visible = false;
    auto& list = d.dialogs;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& x) { return x.get() != d.toolSettings; }),
               list.end());
}

}  // namespace velahost

using velahost::Dialogs;

extern "C" {

void* xenCExpression_initializeSet(int, int, int) {
    return &Dialogs().variables;
}

StatusInt xenDialog_publishComplexVariable(void* set, const char* structName, const char* variableName,
                                           void* address) {
    if (!set || !structName || !variableName || !address) return XEN_ERROR;
    Dialogs().variables[variableName] = {address, velahost::Host::Get().CallingPlugin()};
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
    for (int i = 0; i < count; ++i) p->hooks.push_back(hooks[i]);
    return XEN_SUCCESS;
}

DialogBoxP xenDialog_find(int dialogId, void*) {
    for (auto& d : Dialogs().dialogs)
        if (d->id == dialogId && (d->id != XEN_DIALOG_TOOLSETTINGS || d->window.visible)) return d.get();
    return nullptr;
}

DialogBoxP xenDialog_openFromResource(RscFileHandle file, int dialogId, DialogBoxP parent) {
    auto d = std::make_unique<XenDialogBox>();
    d->id = dialogId;
    d->window.kind = 1;
    d->window.rect = parent ? parent->window.rect : ScreenRect{100, 100, 400, 400};
    if (!velahost::LoadItems(d.get(), file, "dialogs", XEN_RTYPE('d', 'B', 'o', 'x'), dialogId))
        return nullptr;
    DialogBoxP raw = d.get();
    Dialogs().dialogs.push_back(std::move(d));
    return raw;
}

void xenDialog_close(DialogBoxP dialog) {
    auto& list = Dialogs().dialogs;
    if (!dialog || dialog == Dialogs().toolSettings) return;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& d) { return d.get() == dialog; }),
               list.end());
}

DialogItemP xenDialog_itemGetByTypeAndId(DialogBoxP dialog, uint32_t type, int id, int occurrence) {
    if (!dialog) return nullptr;
    for (auto& it : dialog->items)
        if (it->type == type && it->id == id && occurrence-- <= 0) return it.get();
    return nullptr;
}

StatusInt xenDialog_itemSynch(DialogBoxP dialog, uint32_t type, int id) {
    DialogItemP item = xenDialog_itemGetByTypeAndId(dialog, type, id, 0);
    if (!item) return XEN_ERROR;
    ++item->synchCount;
    return XEN_SUCCESS;
}

StatusInt xenDialog_itemsSynch(DialogBoxP dialog) {
    if (!dialog) return XEN_ERROR;
    for (auto& it : dialog->items) ++it->synchCount;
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
    return XEN_SUCCESS;
}
StatusInt xenDialog_itemSetValue(DialogItemP item, double value) {
    if (!item) return XEN_ERROR;
    item->value = value;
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
        for (auto& d : Dialogs().dialogs) xenDialog_synonymsSynch(d.get(), synonymId);
        return XEN_SUCCESS;
    }
    for (auto& it : dialog->items)
        if (it->synonym == synonymId) ++it->synchCount;
    return XEN_SUCCESS;
}
StatusInt xenDialog_synonymsEnable(DialogBoxP dialog, int synonymId, bool enabled) {
    if (!dialog) {
        for (auto& d : Dialogs().dialogs) xenDialog_synonymsEnable(d.get(), synonymId, enabled);
        return XEN_SUCCESS;
    }
    for (auto& it : dialog->items)
        if (it->synonym == synonymId) it->enabled = enabled;
    return XEN_SUCCESS;
}
StatusInt xenDialog_synonymsSetVisible(DialogBoxP dialog, int synonymId, bool visible) {
    if (!dialog) {
        for (auto& d : Dialogs().dialogs) xenDialog_synonymsSetVisible(d.get(), synonymId, visible);
        return XEN_SUCCESS;
    }
    for (auto& it : dialog->items)
        if (it->synonym == synonymId) it->visible = visible;
    return XEN_SUCCESS;
}

WindowHandle xenDialog_getWindow(DialogBoxP dialog) {
    return dialog ? &dialog->window : nullptr;
}

StatusInt xenDialog_setTitle(DialogBoxP dialog, const char* title) {
    if (!dialog) return XEN_ERROR;
    dialog->title = title ? title : "";
    return XEN_SUCCESS;
}

DialogBoxP xenToolSettings_get() {
    return Dialogs().toolSettings;
}

StatusInt xenToolSettings_freeItems() {
    Dialogs().toolSettings->items.clear();
    return XEN_SUCCESS;
}

StatusInt xenToolSettings_loadItems(RscFileHandle file, uint32_t type, int id) {
    return velahost::LoadItems(Dialogs().toolSettings, file, "itemLists", type, id) ? XEN_SUCCESS : XEN_ERROR;
}

StatusInt xenSystem_getApplicationResourceFile(char* out, size_t outSize, const char* name) {
    if (!out || outSize == 0) return XEN_ERROR;
    out[0] = 0;
    velahost::Host& h = velahost::Host::Get();
    velahost::Plugin* match = nullptr;
    if (name && *name)
        for (auto& p : h.plugins) {
            std::string stem = p->name.rfind("lib", 0) == 0 ? p->name.substr(3) : p->name;
            if (p->name == name || stem == name) match = p.get();
        }
    velahost::Plugin* use = match ? match : h.CallingPlugin();
    if (use) std::snprintf(out, outSize, "%s", use->rscPath.c_str());
    return match || !(name && *name) ? XEN_SUCCESS : XEN_ERROR;
}

}  // extern "C"
