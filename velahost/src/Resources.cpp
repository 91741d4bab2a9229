// Resource files, string lists, the user preference file and the output calls.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "Host.h"
#include "RscFile.h"
#include "Sprite.h"
#include "velahost/XenResource.h"

// What a RscFileHandle points to. The caller owns it from opening until xenResource_closeFile.
struct XenRscFile {
    velahost::RscFile file;
    bool isPreference = false;
};

namespace velahost {

namespace {

// One loaded copy of a resource. Edits to its bytes stay in storage until xenResource_write puts
// them into the file's table. The file is also null when the resource was loaded without a handle,
// and xenResource_write and xenResource_delete refuse it then.
struct Loaded {
    XenRscFile* file;  // null when the file was closed meanwhile
    uint32_t type;
    int id;
    uint32_t size;
    std::vector<uint8_t> storage;  // size + 1 bytes, so that even an empty resource has an address
};

// The session's resources: those handed out by xenResource_load, the plug-in resource files (read
// once per path in a session) and the sprites made from them. The host keeps one reference to each
// sprite it handed out, released when the session goes.
struct ResourceState {
    // Keyed by the address of the storage bytes, which is the pointer handed out. The storage must
    // therefore not be resized after loading, or the key would no longer match.
    std::map<void*, std::unique_ptr<Loaded>> loaded;
    std::map<std::string, std::unique_ptr<RscFile>> pluginFiles;
    // The key holds the file's address, which stays the same because pluginFiles keeps each file
    // behind its own unique_ptr. Ids need to be unique only within one file.
    std::map<std::pair<const RscFile*, int>, SpriteImpl*> sprites;
    ResourceState() = default;
    ResourceState(const ResourceState&) = delete;
    ResourceState& operator=(const ResourceState&) = delete;
    ~ResourceState() {
        for (auto& [key, sprite] : sprites) sprite->Release();
    }
};

ResourceState& Resources() {
    return Host::Get().parts.Get<ResourceState>();
}

std::map<void*, std::unique_ptr<Loaded>>& LoadedResources() {
    return Resources().loaded;
}

RscFile* PluginFile(const std::string& path) {
    auto& cache = Resources().pluginFiles;
    // A cached file is not read again, so changes saved later through an opened handle do not show
    // here. A failed load is not cached, and the next call tries again.
    auto it = cache.find(path);
    if (it != cache.end()) return it->second.get();
    auto f = std::make_unique<RscFile>();
    std::string error;
    if (!f->Load(path, false, &error)) return nullptr;
    return cache.emplace(path, std::move(f)).first->second.get();
}

const RscFile* FileOrPlugin(RscFileHandle file) {
    // A null handle stands for the calling plug-in's own resource file; outside a plug-in call
    // there is none and the result is null.
    if (file) return &file->file;
    Plugin* p = Host::Get().CallingPlugin();
    return p ? PluginFile(p->rscPath) : nullptr;
}

const StringEntry* Entry(RscFileHandle file, int listId, int index) {
    const RscFile* f = FileOrPlugin(file);
    if (!f) return nullptr;
    auto it = f->stringLists.find(listId);
    if (it == f->stringLists.end()) return nullptr;
    auto e = it->second.find(index);
    return e == it->second.end() ? nullptr : &e->second;
}

}  // namespace

ISprite* LoadPluginSprite(int id, void*) {
    const RscFile* f = FileOrPlugin(nullptr);
    if (!f) return nullptr;
    auto it = f->sprites.find(id);
    // A sprite of width 0 counts as missing.
    if (it == f->sprites.end() || it->second.width == 0) return nullptr;
    auto& sprites = Resources().sprites;
    auto key = std::make_pair(f, id);
    auto s = sprites.find(key);
    if (s != sprites.end()) return s->second;
    auto* sprite = new SpriteImpl(it->second.width, it->second.height, it->second.pixels);
    // The host's reference is taken once, when the sprite is made. Later calls with the same id
    // return the same object without adding one for the caller.
    sprite->AddRef();
    sprites[key] = sprite;
    return sprite;
}

// The command table of the calling plug-in's file.
const std::vector<CommandWord>* PluginCommandTable() {
    const RscFile* f = FileOrPlugin(nullptr);
    return f ? &f->commandTable : nullptr;
}

const std::string* PluginRawJson(RscFileHandle file) {
    const RscFile* f = FileOrPlugin(file);
    return f ? &f->rawJson : nullptr;
}

// Formats a string list entry with printf rules. The arguments must fit the placeholders in the
// entry's text, which comes from the resource file. *out is written only on success.
bool FormatEntry(std::string* out, RscFileHandle file, int listId, int index, va_list args) {
    const StringEntry* e = Entry(file, listId, index);
    if (!e) return false;
    va_list copy;
    // The arguments are read twice, first to measure and then to print, and a va_list cannot be
    // reused after vsnprintf, so the measuring pass gets a copy. For "%d walls" with 12 it returns
    // 8, and the buffer gets 9 bytes to hold the terminator.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, e->text.c_str(), copy);
    va_end(copy);
    if (n < 0) return false;
    std::vector<char> buf(size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), e->text.c_str(), args);
    *out = buf.data();
    return true;
}

}  // namespace velahost

using velahost::Host;

struct XenStringList {
    std::vector<velahost::StringEntry> entries;
};

namespace {

// The host's own messages by number, in words as a host shows them; other numbers by number.
std::string HostMessage(const char* kind, int number) {
    // For a listed number the kind plays no part; another number such as 12 gives "host error 12"
    // or "host prompt 12".
    switch (number) {
        case 651:
            return "Enter the target point";
        case 653:
            return "Enter the eye point";
        case 2003:
            return "This command needs a 3-D model";
        default:
            return std::string(kind) + " " + std::to_string(number);
    }
}

}  // namespace

extern "C" {

StatusInt xenResource_openFile(RscFileHandle* handle, const char* name, int mode) {
    if (!handle) return XEN_ERROR;
    *handle = nullptr;
    std::string path;
    if (name) {
        path = name;
    } else {
        // Without a name the calling plug-in's file is opened. The handle gets its own copy, apart
        // from the one PluginFile caches, so edits through the handle do not touch that one.
        velahost::Plugin* p = Host::Get().CallingPlugin();
        if (!p) return XEN_ERROR;
        path = p->rscPath;
    }
    auto f = std::make_unique<XenRscFile>();
    std::string error;
    if (!f->file.Load(path, false, &error)) return XEN_ERROR;
    // Only mode 1 allows changes; with another mode write, add, delete and flush return XEN_ERROR.
    f->file.writable = mode == 1;
    *handle = f.release();
    return XEN_SUCCESS;
}

void xenResource_closeFile(RscFileHandle handle) {
    if (!handle) return;
    // The outcome of this save is not reported and the handle goes either way, so a caller who
    // must know whether the changes reached the disk calls xenResource_flush first.
    if (handle->file.writable && handle->file.dirty && handle->file.Save()) handle->file.dirty = false;
    // Loaded resources outlive their file. Clearing the link keeps their bytes readable until
    // xenResource_free, while a later write or delete returns XEN_ERROR instead of following the
    // deleted handle.
    for (auto& [ptr, l] : velahost::LoadedResources())
        if (l->file == handle) l->file = nullptr;
    delete handle;
}

StatusInt xenResource_flush(RscFileHandle file) {
    // Saves even when nothing has changed. When the save fails, dirty keeps its value, so closing
    // the file tries again.
    if (!file || !file->file.writable || !file->file.Save()) return XEN_ERROR;
    file->file.dirty = false;
    return XEN_SUCCESS;
}

void* xenResource_load(RscFileHandle file, uint32_t type, int id) {
    const velahost::RscFile* f = velahost::FileOrPlugin(file);
    if (!f) return nullptr;
    auto it = f->resources.find({type, id});
    if (it == f->resources.end()) return nullptr;
    // Each load makes its own copy: loading the same resource twice gives two pointers with
    // independent contents, and the one written last stands in the file.
    auto l = std::make_unique<velahost::Loaded>(
        velahost::Loaded{file, type, id, uint32_t(it->second.size()), it->second});
    // The extra byte gives an empty resource an address of its own to serve as key. It may move
    // the buffer, so the pointer is taken only afterwards, and size does not count it.
    l->storage.push_back(0);
    void* ptr = l->storage.data();
    velahost::LoadedResources()[ptr] = std::move(l);
    return ptr;
}

void xenResource_free(void* resource) {
    // Drops the copy without writing it back. Null and pointers that are not loaded are ignored.
    velahost::LoadedResources().erase(resource);
}

StatusInt xenResource_querySize(const void* resource, uint32_t* size) {
    auto& m = velahost::LoadedResources();
    auto it = m.find(const_cast<void*>(resource));
    if (it == m.end() || !size) return XEN_ERROR;
    *size = it->second->size;
    return XEN_SUCCESS;
}

StatusInt xenResource_write(void* resource) {
    auto& m = velahost::LoadedResources();
    auto it = m.find(resource);
    if (it == m.end() || !it->second->file || !it->second->file->file.writable) return XEN_ERROR;
    const velahost::Loaded& l = *it->second;
    // The length is the one from loading, so a resource that has to change size is deleted and
    // added again. The assignment also puts back an entry that was deleted through another loaded
    // copy.
    l.file->file.resources[{l.type, l.id}] =
        std::vector<uint8_t>(l.storage.begin(), l.storage.begin() + l.size);
    l.file->file.dirty = true;  // saved when the file is closed or flushed
    return XEN_SUCCESS;
}

StatusInt xenResource_add(RscFileHandle file, uint32_t type, int id, const void* data, uint32_t size) {
    if (!file || !file->file.writable || (size && !data)) return XEN_ERROR;
    auto key = std::make_pair(type, id);
    // An existing resource is not replaced: changing it goes through xenResource_load and
    // xenResource_write.
    if (file->file.resources.count(key)) return XEN_ERROR;
    const auto* p = static_cast<const uint8_t*>(data);
    // Size 0 with null data is allowed and stores an empty resource. The bytes are copied, so the
    // caller keeps its buffer; getting a pointer to the new resource takes a xenResource_load.
    file->file.resources[key] = std::vector<uint8_t>(p, p + size);
    file->file.dirty = true;
    return XEN_SUCCESS;
}

StatusInt xenResource_delete(void* resource) {
    auto& m = velahost::LoadedResources();
    auto it = m.find(resource);
    if (it == m.end()) return XEN_ERROR;
    velahost::Loaded& l = *it->second;
    if (!l.file || !l.file->file.writable) return XEN_ERROR;
    l.file->file.resources.erase({l.type, l.id});
    l.file->file.dirty = true;
    // Comes last because l refers into this map entry. After success the caller's pointer is gone
    // and needs no xenResource_free; after an error the resource is still loaded.
    m.erase(it);
    return XEN_SUCCESS;
}

StatusInt xenDialog_userPrefFileOpen(RscFileHandle* file, int mode) {
    if (!file) return XEN_ERROR;
    *file = nullptr;
    const std::string& path = Host::Get().preferencePath;
    // Without a configured preference path there is nothing to open, and the caller's handle stays
    // null.
    if (path.empty()) return XEN_ERROR;
    auto f = std::make_unique<XenRscFile>();
    std::string error;
    if (!f->file.Load(path, true, &error)) return XEN_ERROR;
    f->file.writable = mode == 1;
    f->isPreference = true;
    *file = f.release();
    return XEN_SUCCESS;
}

void xenState_registerStringIds(int messageListId, int promptListId) {
    velahost::Plugin* p = Host::Get().CallingPlugin();
    // The list ids belong to the plug-in being called, so a call from outside one has no effect.
    if (!p) return;
    p->messageList = messageListId;
    p->promptList = promptListId;
}

StatusInt xenResource_loadFromStringList(char* out, size_t outSize, RscFileHandle file, int listId,
                                         int index) {
    if (!out || outSize == 0) return XEN_ERROR;
    // Emptied before the lookup, so that the caller has a valid string even when the entry is
    // missing.
    out[0] = 0;
    const velahost::StringEntry* e = velahost::Entry(file, listId, index);
    if (!e) return XEN_ERROR;
    // Copied through "%s" so that percent signs in the text stay as they are. A text longer than
    // outSize - 1 characters is cut and the call still succeeds.
    std::snprintf(out, outSize, "%s", e->text.c_str());
    return XEN_SUCCESS;
}

StringListP xenStringList_load(RscFileHandle file, int listId) {
    const velahost::RscFile* f = velahost::FileOrPlugin(file);
    if (!f) return nullptr;
    auto it = f->stringLists.find(listId);
    if (it == f->stringLists.end()) return nullptr;
    auto* list = new XenStringList;
    // The list holds copies and does not depend on the file staying open. Members are reached by
    // position, not by entry number: entries numbered 1, 5 and 9 end up at positions 0 to 2. The
    // caller releases the list with xenStringList_destroy.
    for (auto& [number, e] : it->second) list->entries.push_back(e);
    return list;
}
void xenStringList_destroy(StringListP list) {
    delete list;
}
int xenStringList_count(StringListP list) {
    return list ? int(list->entries.size()) : 0;
}
StatusInt xenStringList_getMember(const char** text, int* info, StringListP list, int index) {
    if (!list || index < 0 || index >= int(list->entries.size())) return XEN_ERROR;
    // The text still belongs to the list and is valid only until the list is changed or destroyed.
    // Either output may be null when it is not wanted.
    if (text) *text = list->entries[index].text.c_str();
    if (info) *info = list->entries[index].info;
    return XEN_SUCCESS;
}

StringListP xenStringList_create() {
    return new XenStringList();
}

StatusInt xenStringList_insertMember(StringListP list, int index, const char* text, int info) {
    if (!list) return XEN_ERROR;
    velahost::StringEntry e{text ? text : "", info};
    // An index outside the list appends: with three members, 1 inserts before the second, while -1
    // and 3 both add at the end.
    if (index < 0 || index >= int(list->entries.size()))
        list->entries.push_back(std::move(e));
    else
        list->entries.insert(list->entries.begin() + index, std::move(e));
    return XEN_SUCCESS;
}

void xenOutput_rscPrintf(int field, RscFileHandle file, int listId, int index, ...) {
    va_list args;
    va_start(args, index);
    std::string text;
    bool ok = velahost::FormatEntry(&text, file, listId, index, args);
    va_end(args);
    // A missing entry still produces a message that names what was asked for, such as "(message
    // 4:2)" for entry 2 of list 4.
    if (!ok) text = "(message " + std::to_string(listId) + ":" + std::to_string(index) + ")";
    // A field other than error or prompt is reported as status.
    const char* name = field == XEN_FIELD_ERROR ? "error" : field == XEN_FIELD_PROMPT ? "prompt" : "status";
    Host::Get().AddMessage(name, 0, text);
}

StatusInt xenOutput_rscvsPrintf(char* out, size_t outSize, RscFileHandle file, int listId, int index,
                                va_list args) {
    if (!out || outSize == 0) return XEN_ERROR;
    out[0] = 0;
    std::string text;
    // On failure the caller's buffer holds the empty string set above; on success a text that is
    // too long is cut to fit.
    if (!velahost::FormatEntry(&text, file, listId, index, args)) return XEN_ERROR;
    std::snprintf(out, outSize, "%s", text.c_str());
    return XEN_SUCCESS;
}

StatusInt xenOutput_rscsPrintf(char* out, size_t outSize, RscFileHandle file, int listId, int index, ...) {
    va_list args;
    va_start(args, index);
    // The work is done by the va_list form, so both calls share its rules for missing entries and
    // cut texts.
    StatusInt s = xenOutput_rscvsPrintf(out, outSize, file, listId, index, args);
    va_end(args);
    return s;
}

void xenOutput_messageCenter(int type, const char* brief, const char* detail, int) {
    Host::Get().AddMessage("center", type, brief ? brief : "", detail ? detail : "");
}
void xenOutput_error(const char* text) {
    Host::Get().AddMessage("error", XEN_MSG_ERROR, text ? text : "");
}
void xenOutput_errorNum(int number) {
    // Number 2003 gives "This command needs a 3-D model", while a number without its own text
    // gives the kind and the number.
    Host::Get().AddMessage("error", XEN_MSG_ERROR, HostMessage("host error", number));
}
void xenOutput_prompt(const char* text) {
    Host::Get().AddMessage("prompt", 0, text ? text : "");
}
void xenOutput_promptNum(int number) {
    Host::Get().AddMessage("prompt", 0, HostMessage("host prompt", number));
}
void xenOutput_status(const char* text) {
    Host::Get().AddMessage("status", 0, text ? text : "");
}
void xenOutput_beep() {
    // A beep takes the same path as the texts, told apart by its name and carrying an empty text.
    Host::Get().AddMessage("beep", 0, "");
}

}  // extern "C"
