// The checks every request of the live page passes: the Host header names this server exactly
// (on the loopback: a loopback address or "localhost" and the server's port, against DNS
// rebinding), a control request (POST) comes from the page's own origin with a JSON body, and
// when a token is set the request carries it ("Authorization: Bearer <token>").
// Addresses are parsed as addresses (inet_pton), never compared as text prefixes.
// Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>

namespace velahost::web {

// A host and port as a Host header or an origin names them.
struct Authority {
    std::string host;  // lower case; an IPv6 address without its brackets
    int port = -1;     // -1 when not given
};

// Parses "name", "name:port", "a.b.c.d:port", "[v6]:port". Nothing else: no user part, no path,
// a port of 1 to 5 digits up to 65535.
std::optional<Authority> ParseAuthority(const std::string& text);
// 127.0.0.0/8 and ::1 (also ::ffff:127.x.y.z), parsed with inet_pton; and "localhost".
bool IsLoopbackHost(const std::string& host);
// True when the listen address is one that only this machine reaches.
bool IsLoopbackListen(const std::string& listen);

struct GuardSettings {
    bool loopback = true;  // the server listens on the loopback
    int port = 0;          // the port it listens on
    std::string token;     // empty: none asked for
};

struct RequestHeaders {
    std::string method, host, origin, fetchSite, contentType, authorization;
    bool hasOrigin = false;
};

// The refusal of a request (status and reason), or nothing when it may pass. page: a request for
// the page itself, which needs no token (the page asks for it).
struct Refusal {
    int status;
    std::string reason;
};
std::optional<Refusal> CheckRequest(const GuardSettings& settings, const RequestHeaders& request, bool page);

// Compares in time that does not depend on where the texts differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace velahost::web
