#include "ptzlink/platform/HostResolver.h"

#include <chrono>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <tuple>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/WakeSignal.h"

namespace ptz {
namespace {

// One lookup under way or done; shared by its thread and the callers waiting for it.
struct Lookup {
    WakeSignal done;
    bool found = false;  // written by the lookup thread before done is set
    ResolvedAddress address;
};

using Key = std::tuple<std::string, uint16_t, bool>;

Mutex g_lookupsLock;
std::map<Key, std::shared_ptr<Lookup>>& Lookups() PTZ_REQUIRES(g_lookupsLock) {
    static auto* lookups = new std::map<Key, std::shared_ptr<Lookup>>();  // outlives every thread
    return *lookups;
}

}  // namespace

bool ResolveHost(const std::string& host, uint16_t port, bool datagram, int waitMs, HostLookup numeric,
                 HostLookup lookup, ResolvedAddress* out) {
    if (host.empty()) return false;
    if (numeric(host, port, datagram, out)) return true;

    const Key key{host, port, datagram};
    std::shared_ptr<Lookup> pending;
    {
        MutexLock lock(g_lookupsLock);
        auto& lookups = Lookups();
        auto it = lookups.find(key);
        if (it != lookups.end()) {
            pending = it->second;
        } else {
            pending = std::make_shared<Lookup>();
            try {
                std::thread([pending, host, port, datagram, lookup] {
                    pending->found = lookup(host, port, datagram, &pending->address);
                    pending->done.Set();
                }).detach();
            } catch (const std::system_error&) {
                return false;
            }
            lookups.emplace(key, pending);
        }
    }
    const bool finished =
        pending->done.WaitReal(std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs), [] { return false; });
    if (!finished) return false;  // still under way: the next caller picks up its answer
    {
        // A finished lookup is used once: the next connection asks the name service again.
        MutexLock lock(g_lookupsLock);
        auto& lookups = Lookups();
        auto it = lookups.find(key);
        if (it != lookups.end() && it->second == pending) lookups.erase(it);
    }
    if (!pending->found) return false;
    *out = pending->address;
    return true;
}

}  // namespace ptz
