// Plugins: the calling plug-in while the host calls into one. Loading and unloading plug-in
// libraries, and the lists of what each registered, are declared in velahost/HostSession.h and
// defined in Plugins.cpp.
#pragma once

#include "Host.h"

namespace velahost {

// Runs fn with p as the calling plug-in, then restores the one before.
template <typename F>
void AsPlugin(Plugin* p, F fn) {
    Host& h = Host::Get();
    Plugin* saved = h.currentPlugin;
    h.currentPlugin = p;
    fn();
    h.currentPlugin = saved;
}

}  // namespace velahost
