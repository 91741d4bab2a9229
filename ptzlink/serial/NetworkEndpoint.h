// NetworkEndpoint: a port entry of the configuration that names a network address instead of a
// serial device:
//   tcp://HOST:PORT        raw bytes over TCP (a serial-device server, a camera's raw TCP port)
//   udp://HOST:PORT        raw bytes, one datagram per write
//   visca-ip://HOST[:PORT] VISCA over IP (8-byte header with a sequence number), port 52381
// HOST is a name, an IPv4 address or an IPv6 address in brackets ("[::1]"). The scheme is matched
// without regard to case.
//
// Thread-safety: plain functions and values.
#pragma once

#include <cstdint>
#include <string>

namespace ptz {

struct NetworkEndpoint {
    enum class Scheme { kTcp, kUdp, kViscaIp };
    static constexpr uint16_t kViscaIpPort = 52381;

    Scheme scheme = Scheme::kTcp;
    std::string host;
    uint16_t port = 0;
};

// True when the entry begins with one of the three schemes: it names the network, whether or not
// the rest of it is well formed.
bool IsNetworkEntry(const std::string& entry);

// Parses a network entry. False when it is not one or is malformed (no host, a port missing where
// it is required, a port that is not 1 ... 65535, anything after the port).
bool ParseNetworkEndpoint(const std::string& entry, NetworkEndpoint* endpoint);

// The entry's canonical text ("visca-ip://10.0.0.5:52381").
std::string FormatNetworkEndpoint(const NetworkEndpoint& endpoint);

}  // namespace ptz
