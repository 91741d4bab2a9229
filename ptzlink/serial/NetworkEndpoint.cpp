#include "ptzlink/serial/NetworkEndpoint.h"

#include <cctype>

namespace ptz {
namespace {

struct SchemeName {
    const char* prefix;
    NetworkEndpoint::Scheme scheme;
};
constexpr SchemeName kSchemes[] = {{"tcp://", NetworkEndpoint::Scheme::kTcp},
                                   {"udp://", NetworkEndpoint::Scheme::kUdp},
                                   {"visca-ip://", NetworkEndpoint::Scheme::kViscaIp}};

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

bool IsNetworkEntry(const std::string& entry) {
    const std::string text = Trimmed(entry);
    for (const auto& s : kSchemes)
        if (StartsWithNoCase(text, s.prefix)) return true;
    return false;
}

bool ParseNetworkEndpoint(const std::string& entry, NetworkEndpoint* endpoint) {
    const std::string text = Trimmed(entry);
    const SchemeName* scheme = nullptr;
    for (const auto& s : kSchemes)
        if (StartsWithNoCase(text, s.prefix)) scheme = &s;
    if (scheme == nullptr) return false;
    std::string rest = text.substr(std::string(scheme->prefix).size());
    int address = 0;
    const size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        if (scheme->scheme == NetworkEndpoint::Scheme::kViscaIp) return false;  // one camera per address
        const std::string number = rest.substr(hash + 1);
        if (number.empty() || number.size() > 3) return false;
        for (char c : number) {
            if (c < '0' || c > '9') return false;
            address = address * 10 + (c - '0');
        }
        // Three digits can still be out of range, so "#0" and "#256" fail here, while "#007"
        // passes as 7.
        if (address < 1 || address > 255) return false;
        rest.resize(hash);
    }
    // One slash is removed and no more; after "4001//" the port text would be "4001/" and fail its
    // digit check.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();  // "tcp://host:4001/"

    std::string host;
    std::string portText;
    bool hasPort = false;
    if (!rest.empty() && rest[0] == '[') {
        // The brackets keep the colons of an IPv6 address apart from the one before the port:
        // "[::1]:4001" gives host "::1" and port text "4001".
        const size_t close = rest.find(']');
        if (close == std::string::npos) return false;
        host = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            portText = after.substr(1);
            hasPort = true;
        }
    } else {
        // The first colon splits, so an IPv6 address without brackets is refused: "fe80::1" gives
        // host "fe80" and port text ":1", which is not a number.
        const size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos) {
            portText = rest.substr(colon + 1);
            hasPort = true;
        }
    }
    if (host.empty()) return false;
    for (char c : host)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '@' || c == '[' || c == ']')
            return false;
    uint32_t port = 0;
    if (hasPort) {
        // Five digits give at most 99999, which cannot overflow the 32-bit sum; the range check
        // then refuses anything above 65535.
        if (portText.empty() || portText.size() > 5) return false;
        for (char c : portText) {
            if (c < '0' || c > '9') return false;
            port = port * 10 + static_cast<uint32_t>(c - '0');
        }
        if (port == 0 || port > 65535) return false;
    } else if (scheme->scheme == NetworkEndpoint::Scheme::kViscaIp) {
        port = NetworkEndpoint::kViscaIpPort;
    } else {
        return false;  // raw bytes have no default port
    }
    endpoint->scheme = scheme->scheme;
    endpoint->host = host;
    endpoint->port = static_cast<uint16_t>(port);
    endpoint->address = address;
    return true;
}

std::string FormatNetworkEndpoint(const NetworkEndpoint& endpoint) {
    const char* prefix = "tcp://";
    for (const auto& s : kSchemes)
        if (s.scheme == endpoint.scheme) prefix = s.prefix;
    const bool v6 = endpoint.host.find(':') != std::string::npos;
    // Appended piece by piece: gcc 12 at -O3 warns falsely (-Wrestrict) on "#" + std::string.
    std::string text(prefix);
    if (v6) text += '[';
    text += endpoint.host;
    if (v6) text += ']';
    text += ':';
    text += std::to_string(endpoint.port);
    if (endpoint.address > 0) {
        text += '#';
        text += std::to_string(endpoint.address);
    }
    return text;
}

int CameraAddressOf(const std::string& entry) {
    NetworkEndpoint endpoint;
    if (!IsNetworkEntry(entry) || !ParseNetworkEndpoint(entry, &endpoint) || endpoint.address == 0) return 0;
    return endpoint.address;
}

}  // namespace ptz
