/*
 * Decides whether an HTTP request may go on to its handler, from its method and a few header
 * values alone. CheckRequest runs its tests in a fixed order and returns the first refusal;
 * nullopt lets the request pass. ParseAuthority turns the Host and Origin texts into the same
 * form, a lower-case host and a port, so that the two can be compared by value, and IsLoopbackHost
 * judges the host part. No state is kept between calls.
 */
#include "Guard.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace velahost::web {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool ValidName(const std::string& s) {
    if (s.empty() || s.size() > 253) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    return true;
}

// Gives -2 for a text that is no port, apart from the -1 of an Authority that names none. The
// limit of five digits comes before stoi, so the number fits an int: "99999" is read and then
// fails the range.
int ParsePort(const std::string& s) {
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return -2;
    int port = std::stoi(s);
    return port >= 1 && port <= 65535 ? port : -2;
}

}  // namespace

std::optional<Authority> ParseAuthority(const std::string& text) {
    Authority a;
    std::string rest;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        a.host = Lower(text.substr(1, close - 1));
        in6_addr v6;
        if (inet_pton(AF_INET6, a.host.c_str(), &v6) != 1) return std::nullopt;
        rest = text.substr(close + 1);
    } else {
        // The first colon ends the name: "localhost:80" leaves ":80" in rest. An IPv6 address
        // without brackets fails, as "::1" gives an empty name.
        size_t colon = text.find(':');
        a.host = Lower(text.substr(0, colon));
        if (!ValidName(a.host)) return std::nullopt;
        if (colon != std::string::npos) rest = text.substr(colon);
    }
    if (!rest.empty()) {
        if (rest[0] != ':') return std::nullopt;
        a.port = ParsePort(rest.substr(1));
        if (a.port < 0) return std::nullopt;
    }
    return a;
}

bool IsLoopbackHost(const std::string& host) {
    const std::string h = Lower(host);
    if (h == "localhost") return true;
    in_addr v4;
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6;
    if (inet_pton(AF_INET6, h.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) return v6.s6_addr[12] == 127;
    return false;
}

bool IsLoopbackListen(const std::string& listen) {
    return IsLoopbackHost(listen);
}

bool SameSecret(const std::string& a, const std::string& b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // The index runs over b and its closing zero, so a shorter or empty b is not read past its
    // end. Unequal lengths have already set diff, and or-ing cannot clear it.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.size() + 1)]);
    return diff == 0;
}

std::optional<Refusal> CheckRequest(const GuardSettings& s, const RequestHeaders& r, bool page) {
    const bool post = r.method == "POST";
    if (!post && r.method != "GET") return Refusal{405, "method not allowed"};
    std::optional<Authority> host = ParseAuthority(r.host);
    // The Host names this server: its port (80 when none is given) and, on the loopback, a
    // loopback address, so that a page of another site that a DNS name leads here is refused.
    if (!host || (host->port == -1 ? 80 : host->port) != s.port)
        return Refusal{403, "the Host header does not name this server"};
    if (s.loopback && !IsLoopbackHost(host->host))
        return Refusal{403, "this server answers only to its loopback address"};
    if (!s.token.empty() && !page) {
        const std::string prefix = "Bearer ";
        const std::string& given = r.authorization;
        if (given.compare(0, prefix.size(), prefix) != 0 || !SameSecret(given.substr(prefix.size()), s.token))
            return Refusal{401, "missing or wrong token"};
    }
    // The checks below concern only requests that control the host; a GET is done here.
    if (!post) return std::nullopt;
    if (r.hasOrigin) {
        // The page's own origin: http, then exactly the authority of the Host header.
        const std::string scheme = "http://";
        // Stays empty for another scheme or the origin "null", which is then refused.
        std::optional<Authority> origin;
        if (r.origin.compare(0, scheme.size(), scheme) == 0)
            origin = ParseAuthority(r.origin.substr(scheme.size()));
        if (!origin || origin->host != host->host || (origin->port == -1 ? 80 : origin->port) != s.port)
            return Refusal{403, "cross-origin request refused"};
    }
    if (!r.fetchSite.empty() && r.fetchSite != "same-origin" && r.fetchSite != "none")
        return Refusal{403, "cross-site request refused"};
    // Only the first 16 characters count, so "application/json; charset=utf-8" passes.
    if (r.contentType.compare(0, 16, "application/json") != 0)
        return Refusal{415, "expected a JSON body (Content-Type: application/json)"};
    return std::nullopt;
}

}  // namespace velahost::web
