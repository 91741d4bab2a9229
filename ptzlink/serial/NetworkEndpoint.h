// NetworkEndpoint: a port entry of the configuration that names a network address instead of a
// serial device:
//   tcp://HOST:PORT        raw bytes over TCP (a serial-device server, a camera's raw TCP port)
//   udp://HOST:PORT        raw bytes, one datagram per write
//   visca-ip://HOST[:PORT] VISCA over IP (8-byte header with a sequence number), port 52381
// HOST is a name, an IPv4 address or an IPv6 address in brackets ("[::1]"). The scheme is matched
// without regard to case. A raw entry may end in "#N" (N = 1 ... 255): the camera's address on a
// bus behind the one network address (a VISCA daisy chain, Pelco-D or XOR heads on RS-485 behind
// a bridge). Without it the camera is addressed as on a serial port (address 1).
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
    int address = 0;  // "#N" of a raw entry; 0 when the entry names none
};

// True when the entry begins with one of the three schemes: it names the network, whether or not
// the rest of it is well formed.
bool IsNetworkEntry(const std::string& entry);

// Parses a network entry. False when it is not one or is malformed (no host, a port missing where
// it is required, a port that is not 1 ... 65535, anything after the port but an address "#N"
// of 1 ... 255 on a tcp:// or udp:// entry).
bool ParseNetworkEndpoint(const std::string& entry, NetworkEndpoint* endpoint);

// The entry's canonical text ("visca-ip://10.0.0.5:52381", "udp://10.0.0.9:4001#2").
std::string FormatNetworkEndpoint(const NetworkEndpoint& endpoint);

// The camera address that a port entry names: N of a well-formed raw entry ending in "#N", 0 for
// anything else (a serial port, a network entry without an address, a malformed entry), where
// the drivers of the addressed families keep address 1.
int CameraAddressOf(const std::string& entry);

}  // namespace ptz
