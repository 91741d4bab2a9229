// ViscaIpTransport: VISCA over IP, the UDP framing of Sony's network cameras. Each VISCA packet the
// driver writes (bytes up to and including the 0xFF terminator) goes out in one datagram behind an
// 8-byte header: payload type (0x0100 command, 0x0110 inquiry), payload length and the next
// sequence number, all big-endian. Replies (payload type 0x0111) are unwrapped into the byte stream
// the driver reads, but only those that carry a sequence number of the latest write: a late reply
// of an earlier exchange, and a second copy of a reply already taken, are dropped.
//
// The sequence number is reset (control command 0x0200 with payload 0x01, which the camera
// acknowledges with control reply 0x0201 payload 0x01) when the port opens and whenever the camera
// reports a sequence error (payload 0x0F 0x01); a write the camera refused for its sequence number
// is sent once more after the reset, since it was not carried out. A camera that has let
// kSilentWrites writes in a row pass without a word (each write's reply wait ended with nothing)
// has gone, as a datagram refused by the host has.
//
// Thread-safety: none; the owning driver serialises access (see SerialChannel).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ptzlink/serial/NetworkTransport.h"

namespace ptz {

class ViscaIpTransport final : public NetworkTransport {
  public:
    static constexpr uint16_t kCommand = 0x0100;
    static constexpr uint16_t kInquiry = 0x0110;
    static constexpr uint16_t kReply = 0x0111;
    static constexpr uint16_t kControlCommand = 0x0200;
    static constexpr uint16_t kControlReply = 0x0201;
    static constexpr int kSilentWrites = 5;
    static constexpr size_t kHeaderBytes = 8;

    // Takes a connected datagram socket and sends the sequence reset.
    explicit ViscaIpTransport(std::unique_ptr<NetworkSocket> socket);

    // The datagram of one payload: header and payload.
    static std::vector<uint8_t> Frame(uint16_t payloadType, uint32_t sequence, const uint8_t* payload,
                                      size_t count);

  protected:
    SocketResult Pull(int waitMs) override;
    SocketResult SendBytes(const uint8_t* data, size_t count, int waitMs) override;
    void NothingHeard() override;

  private:
    using Bytes = std::vector<uint8_t>;
    struct Sent {
        uint32_t sequence;
        Bytes packet;
    };

    SocketResult SendPacket(const Bytes& packet, int waitMs);
    void ResetSequence();
    bool InLatestWrite(uint32_t sequence) const;
    void OnSequenceError(uint32_t sequence);

    uint32_t nextSequence_ = 0;
    std::vector<Sent> latest_;     // the packets of the latest write, with their numbers
    std::vector<Sent> delivered_;  // replies of the latest write already handed to the reader
    bool resent_ = false;          // the latest write was sent again after a sequence error
    bool heardSinceWrite_ = true;  // something came from the camera since the latest write
    bool silenceCounted_ = false;  // the latest write's silence is counted
    int silentWrites_ = 0;
    int writeWaitMs_ = 100;
};

}  // namespace ptz
