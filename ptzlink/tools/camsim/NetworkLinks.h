// NetworkLinks: a simulated camera on the loopback network, as a camera with a network port or a
// serial head behind a serial-device server is reached:
//   kTcp      raw bytes on a TCP port (several connections at once, each answered on its own)
//   kUdp      raw bytes in datagrams, answered to the datagram's sender
//   kViscaIp  VISCA over IP: the 8-byte header with payload type, length and sequence number
//             stripped from each command and put on each reply under the command's number. The
//             camera answers the control "reset" (payload 0x01) with an acknowledgement, carries
//             out a command whose number repeats the last one only once (the copy is answered with
//             the replies already given), and answers a number below the last one with the
//             sequence error (control reply 0x0F 0x01) without carrying it out.
// Datagram links can lose, delay, duplicate and reorder datagrams in either direction (faults).
//
// Thread-safety: the fault settings and counters may be used from any thread; the rest as
// CameraLink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ptzlink/tools/camsim/CameraLink.h"

namespace camsim {

enum class NetworkKind { kTcp, kUdp, kViscaIp };

// Parses "tcp", "udp" or "visca-ip".
bool ParseNetworkKind(const std::string& name, NetworkKind* kind);

// What happens to one datagram.
struct DatagramFate {
    enum Kind { kDeliver, kDrop, kDuplicate, kDelay, kReorder } kind = kDeliver;
    int delayMs = 0;  // kDelay: how long it is held
};
// Chooses the fate of datagram `index` (0-based, counted per direction) of one direction.
using DatagramPlan = std::function<DatagramFate(bool toCamera, const Bytes& datagram, uint64_t index)>;

// Random faults: each datagram is lost, duplicated or held back behind the next one with the given
// percentages, and every datagram is delayed by delayMs; seeded, so a run repeats.
struct DatagramFaults {
    int dropPercent = 0;
    int duplicatePercent = 0;
    int reorderPercent = 0;
    int delayMs = 0;
    unsigned seed = 1;
};

class DatagramLink : public CameraLink {
  public:
    // Replaces the faults with a plan (null: every datagram is delivered).
    virtual void SetPlan(DatagramPlan plan) = 0;
    virtual void SetFaults(const DatagramFaults& faults) = 0;
    // VISCA over IP only: how many sequence resets the camera has acknowledged, and the last
    // number it took (as if another controller had used the camera up to it).
    virtual int Resets() const { return 0; }
    virtual void SetLastSequence(uint32_t) {}
};

// A link on 127.0.0.1:port (0: a free port the system chooses; Address() names it).
std::unique_ptr<CameraLink> MakeNetworkLink(NetworkKind kind, uint16_t port = 0);

// The port of a network address ("udp://127.0.0.1:40000" -> 40000), 0 when it has none.
uint16_t PortOf(const std::string& address);

}  // namespace camsim
