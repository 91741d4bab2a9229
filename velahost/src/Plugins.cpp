// Plug-in loading and unloading, and the lists of the loaded plug-ins and of what each registered.
#include "Plugins.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Host.h"
#include "velahost/HostSession.h"
#include "velahost/Locate.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"

namespace velahost {

void DropPluginDialogs(Plugin* plugin);
void ClearMessageFilters();

// The record is listed and made current before dlopen, because the library's static constructors
// already run inside that call. Each way out clears currentPlugin again, and a failed load takes
// the record off the list.
StatusInt LoadPlugin(const std::string& path, const std::string& rscPath, std::string* error) {
    Host& h = Host::Get();
    auto p = std::make_unique<Plugin>();
    p->path = path;
    p->name = std::filesystem::path(path).stem().string();
    // Just the resource file name loses the prefix: for libdemo.so the plug-in is named "libdemo"
    // and its default resource file is demo.rsc in the same directory.
    std::string stem = p->name.rfind("lib", 0) == 0 ? p->name.substr(3) : p->name;
    p->rscPath =
        rscPath.empty() ? (std::filesystem::path(path).parent_path() / (stem + ".rsc")).string() : rscPath;
    // Stays valid after the move and when the list reallocates, since the Plugin itself lives on
    // the heap.
    Plugin* raw = p.get();
    h.plugins.push_back(std::move(p));
    h.currentPlugin = raw;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = dlerror();
        h.currentPlugin = nullptr;
        h.plugins.pop_back();
        return XEN_ERROR;
    }
    raw->handle = handle;
    auto entry = reinterpret_cast<XenMainFunc>(dlsym(handle, XEN_ENTRY_NAME));
    if (!entry) {
        if (error) *error = "no " XEN_ENTRY_NAME " in " + path;
        h.currentPlugin = nullptr;
        dlclose(handle);
        h.plugins.pop_back();
        return XEN_ERROR;
    }
    char arg0[] = "velahost";
    char* argv[] = {arg0, nullptr};
    int result = entry(1, argv);
    h.currentPlugin = nullptr;
    h.FlushReleasedTools();
    if (result != XEN_SUCCESS) {
        if (error) *error = XEN_ENTRY_NAME " failed";
        // The entry function may have registered tools or callbacks before it failed, so the full
        // unload runs instead of a plain pop_back.
        UnloadPlugin(raw->name);
        return XEN_ERROR;
    }
    return XEN_SUCCESS;
}

// Adds a record without opening a library or running an entry function, so a caller can have a
// plug-in with resources alone.
StatusInt AttachTestPlugin(const std::string& name, const std::string& rscPath) {
    auto p = std::make_unique<Plugin>();
    p->name = name;
    p->rscPath = rscPath;
    Host::Get().plugins.push_back(std::move(p));
    return XEN_SUCCESS;
}

StatusInt UnloadPlugin(const std::string& name) {
    Host& h = Host::Get();
    auto it = std::find_if(h.plugins.begin(), h.plugins.end(), [&](auto& p) { return p->name == name; });
    if (it == h.plugins.end()) return XEN_ERROR;
    Plugin* p = it->get();
    // Tools and handlers of the plug-in go first: its code is about to disappear.
    xenState_startDefaultCommand();
    h.FlushReleasedTools();
    // The plug-in's own unload function runs as the calling plug-in, while its library is still
    // mapped and its record still listed.
    if (XenGenericFunc f = p->functions[XEN_SYSTEM_UNLOAD])
        AsPlugin(p, [&] { reinterpret_cast<XenUnloadFunc>(f)(0); });
    h.monitors.clear();
    h.transients.clear();
    DropPluginDialogs(p);
    // Callbacks into the library's code go with it.
    xenInput_setMonitorFunction(1, nullptr);
    ClearMessageFilters();
    xenState_exitViewCommand(0);
    xenState_exitInputGenerator();
    xenLocate_init();
    xenWindow_setEventFunction(1, nullptr);
    // Copied out first because erase destroys the record. dlclose comes last, since destroying the
    // record may still run code from the library; a record without a handle skips it.
    void* handle = p->handle;
    h.plugins.erase(it);
    if (handle) dlclose(handle);
    return XEN_SUCCESS;
}

std::vector<std::string> DescribePluginState(const std::string& topic) {
    std::vector<std::string> out;
    for (auto& p : Host::Get().plugins) {
        if (!p->handle) continue;
        auto f = reinterpret_cast<XenDescribeStateFunc>(dlsym(p->handle, XEN_DESCRIBE_STATE_NAME));
        if (!f) continue;
        std::vector<char> text(16384);
        int n = -1;
        // The callback gets the buffer's full size and must leave a terminated text in it, as the
        // result is read up to the first zero. A negative return means no answer for this topic,
        // and the plug-in is left out.
        AsPlugin(p.get(), [&] { n = f(topic.c_str(), text.data(), int(text.size())); });
        if (n >= 0) out.emplace_back(text.data());
    }
    return out;
}

std::vector<std::string> LoadedPlugins() {
    std::vector<std::string> names;
    for (auto& p : Host::Get().plugins) names.push_back(p->name);
    return names;
}

// An unknown name gives an empty list, the same as a plug-in without commands. Plug-ins that share
// a name are merged.
std::vector<uint32_t> RegisteredCommands(const std::string& name) {
    std::vector<uint32_t> out;
    for (auto& p : Host::Get().plugins)
        if (p->name == name)
            for (auto& c : p->commands) out.push_back(c.number);
    return out;
}

std::vector<int> PublishedHooks(const std::string& name) {
    std::vector<int> out;
    for (auto& p : Host::Get().plugins)
        if (p->name == name)
            for (auto& hk : p->hooks) out.push_back(hk.hookId);
    return out;
}

}  // namespace velahost
