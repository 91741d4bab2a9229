#include "ptzlink/serial/ViscaIpTransport.h"

#include <algorithm>

namespace ptz {
namespace {

constexpr uint8_t kTerminator = 0xFF;
constexpr uint8_t kResetPayload[] = {0x01};
// The largest payload the framing carries.
constexpr size_t kMaxPayload = 16;

uint32_t ReadBig32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

ViscaIpTransport::ViscaIpTransport(std::unique_ptr<NetworkSocket> socket)
    : NetworkTransport(std::move(socket)) {
    ResetSequence();
}

std::vector<uint8_t> ViscaIpTransport::Frame(uint16_t payloadType, uint32_t sequence, const uint8_t* payload,
                                             size_t count) {
    Bytes datagram(kHeaderBytes + count);
    datagram[0] = static_cast<uint8_t>(payloadType >> 8);
    datagram[1] = static_cast<uint8_t>(payloadType);
    datagram[2] = static_cast<uint8_t>(count >> 8);
    datagram[3] = static_cast<uint8_t>(count);
    datagram[4] = static_cast<uint8_t>(sequence >> 24);
    datagram[5] = static_cast<uint8_t>(sequence >> 16);
    datagram[6] = static_cast<uint8_t>(sequence >> 8);
    datagram[7] = static_cast<uint8_t>(sequence);
    std::copy_n(payload, count, datagram.begin() + kHeaderBytes);
    return datagram;
}

void ViscaIpTransport::ResetSequence() {
    const Bytes reset = Frame(kControlCommand, 0, kResetPayload, sizeof(kResetPayload));
    // Without an answer the next write goes out all the same: a camera that missed the reset
    // reports a sequence error, which resets again.
    if (socket().Send(reset.data(), reset.size(), writeWaitMs_) == SocketResult::kLost) MarkLost();
    nextSequence_ = 0;
}

SocketResult ViscaIpTransport::SendPacket(const Bytes& packet, int waitMs) {
    // A VISCA command has the category byte 0x01 (or 0x0n for a device setting), an inquiry 0x09.
    const uint16_t type = packet.size() >= 2 && packet[1] == 0x09 ? kInquiry : kCommand;
    const uint32_t sequence = nextSequence_++;
    const Bytes datagram = Frame(type, sequence, packet.data(), packet.size());
    latest_.push_back({sequence, packet});
    return socket().Send(datagram.data(), datagram.size(), waitMs);
}

SocketResult ViscaIpTransport::SendBytes(const uint8_t* data, size_t count, int waitMs) {
    writeWaitMs_ = waitMs;
    // Replies already here are taken in first (they belong to the exchange before this one and
    // are dropped with what the reader left), so that a late answer still shows the camera is there.
    ClearErrorsAndCountInput();
    latest_.clear();
    delivered_.clear();
    resent_ = false;
    heardSinceWrite_ = false;
    silenceCounted_ = false;
    input_.clear();

    SocketResult result = SocketResult::kDone;
    Bytes packet;
    for (size_t i = 0; i < count && result == SocketResult::kDone; ++i) {
        packet.push_back(data[i]);
        if (data[i] == kTerminator || packet.size() == kMaxPayload || i + 1 == count) {
            result = SendPacket(packet, waitMs);
            packet.clear();
        }
    }
    return result;
}

bool ViscaIpTransport::InLatestWrite(uint32_t sequence) const {
    return std::any_of(latest_.begin(), latest_.end(), [&](const Sent& s) { return s.sequence == sequence; });
}

void ViscaIpTransport::OnSequenceError(uint32_t sequence) {
    const bool refusedLatest = InLatestWrite(sequence);
    ResetSequence();
    if (!refusedLatest || resent_) return;
    // The camera did not carry out the refused packets: send the latest write once more.
    resent_ = true;
    std::vector<Sent> again;
    again.swap(latest_);
    delivered_.clear();
    for (const Sent& s : again)
        if (SendPacket(s.packet, writeWaitMs_) == SocketResult::kLost) MarkLost();
}

SocketResult ViscaIpTransport::Pull(int waitMs) {
    uint8_t datagram[256];
    size_t got = 0;
    const SocketResult result = socket().Receive(datagram, sizeof(datagram), &got, waitMs);
    if (result == SocketResult::kLost) MarkLost();
    if (result != SocketResult::kDone) return result;
    if (got < kHeaderBytes) return result;
    const uint16_t type = static_cast<uint16_t>(datagram[0] << 8 | datagram[1]);
    const size_t length = static_cast<size_t>(datagram[2] << 8 | datagram[3]);
    if (length != got - kHeaderBytes) return result;  // not a whole VISCA-over-IP datagram
    const uint32_t sequence = ReadBig32(datagram + 4);
    const uint8_t* payload = datagram + kHeaderBytes;

    heardSinceWrite_ = true;
    silentWrites_ = 0;
    if ((type == kControlReply || type == kControlCommand) && length == 2 && payload[0] == 0x0F &&
        payload[1] == 0x01) {
        OnSequenceError(sequence);
        return result;
    }
    if (type != kReply || !InLatestWrite(sequence)) return result;  // a reset's ack, or late
    Bytes reply(payload, payload + length);
    const bool again = std::any_of(delivered_.begin(), delivered_.end(), [&](const Sent& s) {
        return s.sequence == sequence && s.packet == reply;
    });
    if (again) return result;
    delivered_.push_back({sequence, reply});
    input_.insert(input_.end(), reply.begin(), reply.end());
    return result;
}

void ViscaIpTransport::NothingHeard() {
    if (heardSinceWrite_ || silenceCounted_ || latest_.empty()) return;
    silenceCounted_ = true;
    if (++silentWrites_ >= kSilentWrites) MarkLost();
}

}  // namespace ptz
