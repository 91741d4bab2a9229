// HostResolver: name resolution with a bounded wait. A name is looked up on a thread of its own;
// the caller waits at most the time it gives. An answer that comes after the caller gave up is kept
// and handed to the next caller asking for the same name, so a slow name server delays no export
// and a later attempt (the next refresh) still connects. The lookup itself is the platform's
// (getaddrinfo on POSIX and Winsock), passed in by the socket implementation.
//
// Thread-safe: every function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ptz {

// One socket address, as the platform's sockaddr_storage holds it.
struct ResolvedAddress {
    std::size_t length = 0;
    alignas(8) unsigned char bytes[128] = {};
};

// The platform's lookup: fills *out with the first address of host:port for the socket kind, or
// returns false. May block for as long as the name service takes.
using HostLookup = bool (*)(const std::string& host, uint16_t port, bool datagram, ResolvedAddress* out);

// The address of host:port: a numeric address through `numeric` at once; a name through `lookup` on
// a thread of its own, waiting at most waitMs. False when the name does not resolve or not in time.
bool ResolveHost(const std::string& host, uint16_t port, bool datagram, int waitMs, HostLookup numeric,
                 HostLookup lookup, ResolvedAddress* out);

}  // namespace ptz
