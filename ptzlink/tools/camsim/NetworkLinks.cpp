/*
 * Gives simulated cameras a loopback address over raw TCP, plain datagrams or VISCA over IP.
 * Receive tags what came with its origin, and Send uses that tag to pick the connection or peer to
 * answer. Datagrams of both directions go through Route, where a plan or random faults may drop,
 * double, delay or reorder them before Pass hands them on. ViscaIpLink builds on that path, adding
 * an 8-byte header and a check of sequence numbers.
 */
#include "ptzlink/tools/camsim/NetworkLinks.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>

namespace camsim {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Asks the system which port the socket really got, which matters when it was bound to port 0.
// Returns 0 on failure.
uint16_t BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof(a);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
    return ntohs(a.sin_port);
}

// --- Raw TCP ---------------------------------------------------------------------------------

class TcpLink final : public CameraLink {
  public:
    explicit TcpLink(uint16_t port) : port_(port) {}
    ~TcpLink() override { Close(); }

    bool Open() override {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener_ < 0) return false;
        int on = 1;
        // Lets a reopened link bind its port again while connections of the earlier listener are
        // still winding down.
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in a = Loopback(port_);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(listener_, 8) != 0) {
            Close();
            return false;
        }
        // Keeping the assigned port means that a Close followed by Open comes back at the same
        // address.
        port_ = BoundPort(listener_);
        return true;
    }
    void Close() override {
        for (auto& [id, fd] : connections_) close(fd);
        connections_.clear();
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
    }
    bool IsOpen() const override { return listener_ >= 0; }
    std::string Address() const override { return "tcp://127.0.0.1:" + std::to_string(port_); }

    void Receive(int waitMs, std::vector<Arrival>* arrivals) override {
        if (listener_ < 0) {
            // A closed link has nothing to poll; the pause keeps a caller that loops on Receive
            // from spinning.
            usleep(5000);
            return;
        }
        std::vector<pollfd> polls{{listener_, POLLIN, 0}};
        // Runs parallel to polls: ids[i] is the connection behind polls[i]. The 0 only fills the
        // listener's place, since connection ids start at 1.
        std::vector<uint64_t> ids{0};
        for (auto& [id, fd] : connections_) {
            polls.push_back({fd, POLLIN, 0});
            ids.push_back(id);
        }
        if (poll(polls.data(), polls.size(), waitMs) <= 0) return;
        if (polls[0].revents & POLLIN) {
            int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            // Ids count up and are not reset by Close, whereas the system reuses descriptor
            // numbers. A late reply to a closed connection therefore finds no entry instead of
            // reaching a newer client. The new connection is not in polls yet, so its bytes are
            // read by the next Receive.
            if (fd >= 0) connections_[++lastId_] = fd;
        }
        // Walks the polls snapshot rather than the map, so erasing a connection inside the loop is
        // harmless.
        for (size_t i = 1; i < polls.size(); ++i) {
            if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            uint8_t buf[512];
            ssize_t n = read(polls[i].fd, buf, sizeof(buf));
            if (n > 0) {
                arrivals->push_back({Bytes(buf, buf + n), ids[i]});
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // A read of 0 means that the client hung up. EAGAIN and EINTR leave the connection
                // in place for the next round.
                close(polls[i].fd);
                connections_.erase(ids[i]);
            }
        }
    }

    void Send(const Bytes& bytes, uint64_t tag) override {
        auto it = connections_.find(tag);
        if (it == connections_.end()) return;
        size_t off = 0;
        while (off < bytes.size()) {
            // The socket may take only part of the bytes, so off advances by what was accepted.
            // MSG_NOSIGNAL turns a write to a vanished client into an error instead of a SIGPIPE
            // that would end the process.
            ssize_t n = ::send(it->second, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n > 0) {
                off += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                // The send buffer is full: wait up to 10 ms for room, then try the rest again.
                pollfd p{it->second, POLLOUT, 0};
                poll(&p, 1, 10);
            } else {
                break;
            }
        }
    }

  private:
    uint16_t port_;
    int listener_ = -1;
    uint64_t lastId_ = 0;
    std::map<uint64_t, int> connections_;
};

// --- Datagrams -------------------------------------------------------------------------------

class UdpLink : public DatagramLink {
  public:
    explicit UdpLink(uint16_t port) : port_(port) {}
    ~UdpLink() override { Close(); }

    bool Open() override {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        int on = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in a = Loopback(port_);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            Close();
            return false;
        }
        port_ = BoundPort(fd_);
        return true;
    }
    void Close() override {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        // Datagrams still held belong to the closed session and must not surface after a reopen.
        std::lock_guard<std::mutex> lock(faultLock_);
        held_.clear();
    }
    bool IsOpen() const override { return fd_ >= 0; }
    std::string Address() const override { return "udp://127.0.0.1:" + std::to_string(port_); }

    void SetPlan(DatagramPlan plan) override {
        std::lock_guard<std::mutex> lock(faultLock_);
        // The plan takes precedence over the random faults. FateOf calls it with faultLock_ held,
        // so a plan must not call SetPlan or SetFaults on the same link, which would deadlock.
        plan_ = std::move(plan);
    }
    void SetFaults(const DatagramFaults& faults) override {
        std::lock_guard<std::mutex> lock(faultLock_);
        faults_ = faults;
        // Reseeding makes the random rolls repeat for the same seed. The datagram counters handed
        // to a plan run on.
        random_.seed(faults.seed);
        plan_ = nullptr;
    }

    void Receive(int waitMs, std::vector<Arrival>* arrivals) override {
        if (fd_ < 0) {
            usleep(5000);
            return;
        }
        // Held datagrams have no timer of their own: they are checked here, after a timed-out wait
        // and after reading. One that falls due during the wait is released when the wait ends.
        ReleaseDue(arrivals);
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) {
            ReleaseDue(arrivals);
            return;
        }
        // The limit of 16 bounds one call under a flood; the rest stays in the socket for the next
        // Receive. A length of 0 is a valid empty datagram, so only a negative result ends the
        // loop.
        for (int i = 0; i < 16; ++i) {
            uint8_t buf[2048];
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            ssize_t n = recvfrom(fd_, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0) break;
            Route(true, Bytes(buf, buf + n), PeerOf(from), arrivals);
        }
        ReleaseDue(arrivals);
    }

    void Send(const Bytes& bytes, uint64_t tag) override { Route(false, bytes, tag, nullptr); }

  protected:
    // A datagram that reached the camera, from peer: raw bytes go to the camera as they are.
    virtual void Handle(const Bytes& datagram, uint64_t peer, std::vector<Arrival>* arrivals) {
        arrivals->push_back({datagram, peer});
    }
    // Sends a datagram from the camera to a peer, through the faults.
    void SendDatagram(const Bytes& datagram, uint64_t peer) { Route(false, datagram, peer, nullptr); }

  private:
    // A datagram set aside by Route, with all that Pass needs to finish the job later.
    struct Held {
        bool toCamera;
        Bytes datagram;
        uint64_t peer;
        Clock::time_point due;
        bool untilNext;  // released when the next datagram of its direction has passed
    };

    // A peer's tag is its index in peers_: the first sender is 0, the next new one 1. Entries are
    // not removed, even by Close, so a tag keeps naming the same sender.
    uint64_t PeerOf(const sockaddr_in& from) {
        for (size_t i = 0; i < peers_.size(); ++i)
            if (peers_[i].sin_port == from.sin_port && peers_[i].sin_addr.s_addr == from.sin_addr.s_addr)
                return i;
        peers_.push_back(from);
        return peers_.size() - 1;
    }

    DatagramFate FateOf(bool toCamera, const Bytes& datagram) {
        std::lock_guard<std::mutex> lock(faultLock_);
        // Each direction has its own count from 0, so a plan can single out, say, the third
        // datagram to the camera as index 2.
        const uint64_t index = toCamera ? inCount_++ : outCount_++;
        if (plan_) return plan_(toCamera, datagram, index);
        DatagramFate fate;
        // One roll from 0 to 99 is split into adjoining bands. With drop 10, duplicate 5 and
        // reorder 5, rolls 0-9 drop, 10-14 duplicate, 15-19 reorder, and 20-99 are delayed if
        // delayMs is above 0.
        const int roll = static_cast<int>(random_() % 100);
        if (roll < faults_.dropPercent) {
            fate.kind = DatagramFate::kDrop;
        } else if (roll < faults_.dropPercent + faults_.duplicatePercent) {
            fate.kind = DatagramFate::kDuplicate;
        } else if (roll < faults_.dropPercent + faults_.duplicatePercent + faults_.reorderPercent) {
            fate.kind = DatagramFate::kReorder;
        } else if (faults_.delayMs > 0) {
            fate.kind = DatagramFate::kDelay;
        }
        fate.delayMs = faults_.delayMs;
        return fate;
    }

    // Dropped, delayed and reordered datagrams return early, so only one that really passes
    // releases those held for reordering. If A is held and B is delivered, the order becomes B, A.
    // Released datagrams go straight to Pass and draw no second fate.
    void Route(bool toCamera, const Bytes& datagram, uint64_t peer, std::vector<Arrival>* arrivals) {
        const DatagramFate fate = FateOf(toCamera, datagram);
        const auto now = Clock::now();
        switch (fate.kind) {
            case DatagramFate::kDrop:
                return;
            case DatagramFate::kDelay: {
                std::lock_guard<std::mutex> lock(faultLock_);
                held_.push_back(
                    {toCamera, datagram, peer, now + std::chrono::milliseconds(fate.delayMs), false});
                return;
            }
            case DatagramFate::kReorder: {
                std::lock_guard<std::mutex> lock(faultLock_);
                // Held behind the next datagram of its direction, or for 200 ms when none follows.
                held_.push_back({toCamera, datagram, peer, now + std::chrono::milliseconds(200), true});
                return;
            }
            case DatagramFate::kDuplicate:
                Pass(toCamera, datagram, peer, arrivals);
                Pass(toCamera, datagram, peer, arrivals);
                break;
            case DatagramFate::kDeliver:
                Pass(toCamera, datagram, peer, arrivals);
                break;
        }
        // The datagrams held for reordering in this direction follow the one that overtook them.
        std::vector<Held> released;
        {
            std::lock_guard<std::mutex> lock(faultLock_);
            for (auto it = held_.begin(); it != held_.end();) {
                // Datagrams held for a plain delay stay behind, as they wait for their due time
                // only.
                if (it->untilNext && it->toCamera == toCamera) {
                    released.push_back(*it);
                    it = held_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Pass must run without faultLock_: Handle in ViscaIpLink may send an answer at once,
        // which enters Route and takes the lock again.
        for (const Held& h : released) Pass(h.toCamera, h.datagram, h.peer, arrivals);
    }

    // Collects under the lock and passes on after it, for the same reason as Route. This is also
    // what frees a reordered datagram that nothing followed within its 200 ms.
    void ReleaseDue(std::vector<Arrival>* arrivals) {
        std::vector<Held> due;
        {
            std::lock_guard<std::mutex> lock(faultLock_);
            const auto now = Clock::now();
            for (auto it = held_.begin(); it != held_.end();) {
                if (it->due <= now) {
                    due.push_back(*it);
                    it = held_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const Held& h : due) Pass(h.toCamera, h.datagram, h.peer, arrivals);
    }

    void Pass(bool toCamera, const Bytes& datagram, uint64_t peer, std::vector<Arrival>* arrivals) {
        if (toCamera) {
            std::vector<Arrival> scratch;
            // Without a caller's list the arrivals go to a throwaway one, so Handle can write
            // through the pointer in every case.
            Handle(datagram, peer, arrivals ? arrivals : &scratch);
            return;
        }
        // A reply to a closed socket or an unknown peer is silently discarded.
        if (fd_ < 0 || peer >= peers_.size()) return;
        sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&peers_[peer]),
               sizeof(peers_[peer]));
    }

    uint16_t port_;
    int fd_ = -1;
    std::vector<sockaddr_in> peers_;
    mutable std::mutex faultLock_;  // guards the fields below
    DatagramPlan plan_;
    DatagramFaults faults_;
    std::mt19937 random_{1};
    uint64_t inCount_ = 0;
    uint64_t outCount_ = 0;
    std::deque<Held> held_;
};

// --- VISCA over IP ---------------------------------------------------------------------------

constexpr uint16_t kCommand = 0x0100;
constexpr uint16_t kInquiry = 0x0110;
constexpr uint16_t kReply = 0x0111;
constexpr uint16_t kSettingCommand = 0x0120;
constexpr uint16_t kControlCommand = 0x0200;
constexpr uint16_t kControlReply = 0x0201;

// Puts the header before the payload: type, payload length, then sequence number, all high byte
// first. A kReply with sequence 5 and payload 90 50 FF becomes 01 11 00 03 00 00 00 05 90 50 FF.
Bytes Wrap(uint16_t type, uint32_t sequence, const Bytes& payload) {
    Bytes d(8 + payload.size());
    d[0] = static_cast<uint8_t>(type >> 8);
    d[1] = static_cast<uint8_t>(type);
    d[2] = static_cast<uint8_t>(payload.size() >> 8);
    d[3] = static_cast<uint8_t>(payload.size());
    for (int i = 0; i < 4; ++i) d[4 + i] = static_cast<uint8_t>(sequence >> (24 - 8 * i));
    std::copy(payload.begin(), payload.end(), d.begin() + 8);
    return d;
}

class ViscaIpLink final : public UdpLink {
  public:
    explicit ViscaIpLink(uint16_t port) : UdpLink(port) {}

    std::string Address() const override {
        const std::string raw = UdpLink::Address();
        return "visca-ip://" + raw.substr(raw.find("://") + 3);
    }
    int Resets() const override {
        std::lock_guard<std::mutex> lock(sequenceLock_);
        return resets_;
    }
    // Places the link at a chosen point in the numbering. After SetLastSequence(100), 101 is
    // carried out, 99 is refused, and 100 counts as a copy with no stored answers.
    void SetLastSequence(uint32_t sequence) override {
        std::lock_guard<std::mutex> lock(sequenceLock_);
        haveLast_ = true;
        last_ = sequence;
        answered_.clear();
    }

    // Replies of the camera: one datagram per VISCA packet, under the command's number.
    void Send(const Bytes& bytes, uint64_t tag) override {
        // Undoes the packing in Handle: the upper 32 bits of the tag are the peer, the lower 32
        // the sequence number. Peer 2 with sequence 5 is 0x0000000200000005.
        const uint32_t sequence = static_cast<uint32_t>(tag);
        const uint64_t peer = tag >> 32;
        Bytes packet;
        for (size_t i = 0; i < bytes.size(); ++i) {
            packet.push_back(bytes[i]);
            // FF ends a VISCA packet, so 90 41 FF 90 51 FF leaves as two datagrams. Trailing bytes
            // without an FF are sent as a last packet of their own.
            if (bytes[i] == 0xFF || i + 1 == bytes.size()) {
                const Bytes datagram = Wrap(kReply, sequence, packet);
                {
                    std::lock_guard<std::mutex> lock(sequenceLock_);
                    // Stored before the faults can drop it, so a client that lost the reply gets
                    // it by repeating the command. A late reply to an older command is still sent
                    // but not stored.
                    if (haveLast_ && sequence == last_) answered_.push_back(datagram);
                }
                SendDatagram(datagram, peer);
                packet.clear();
            }
        }
    }

  protected:
    void Handle(const Bytes& d, uint64_t peer, std::vector<Arrival>* arrivals) override {
        // The length field must match what follows the header: an 11-byte datagram has to say 3.
        // Anything else is ignored without an answer.
        if (d.size() < 8 || static_cast<size_t>(d[2] << 8 | d[3]) != d.size() - 8) return;
        const uint16_t type = static_cast<uint16_t>(d[0] << 8 | d[1]);
        // The bytes are widened to unsigned first, since shifting an int of 0x80 or more by 24
        // would reach the sign bit.
        const uint32_t sequence = uint32_t{d[4]} << 24 | uint32_t{d[5]} << 16 | uint32_t{d[6]} << 8 | d[7];
        const Bytes payload(d.begin() + 8, d.end());
        std::vector<Bytes> toSend;
        {
            std::lock_guard<std::mutex> lock(sequenceLock_);
            if (type == kControlCommand && payload == Bytes{0x01}) {
                // After a reset the next command is accepted whatever its number.
                haveLast_ = false;
                answered_.clear();
                ++resets_;
                toSend.push_back(Wrap(kControlReply, sequence, {0x01}));
            } else if (type == kCommand || type == kInquiry || type == kSettingCommand) {
                // One numbering serves all peers. With 7 as the last number, another 7 replays the
                // stored replies, 6 is refused with 0F 01, and 8 or 20 is carried out, as gaps are
                // allowed. A copy that comes before the camera has answered gets nothing.
                if (haveLast_ && sequence == last_) {
                    toSend = answered_;  // a copy of the last command: answered again, not carried out
                } else if (haveLast_ && sequence < last_) {
                    toSend.push_back(Wrap(kControlReply, sequence, {0x0F, 0x01}));
                } else {
                    haveLast_ = true;
                    last_ = sequence;
                    answered_.clear();
                    arrivals->push_back({payload, peer << 32 | sequence});
                }
            } else {
                // Unknown types end here, as do control commands with a payload other than 01.
                toSend.push_back(Wrap(kControlReply, sequence, {0x0F, 0x02}));
            }
        }
        // Sent after sequenceLock_ is released, so this class does not take faultLock_ while
        // holding it. Going through SendDatagram rather than Send keeps replayed replies from
        // being stored twice.
        for (const Bytes& datagram : toSend) SendDatagram(datagram, peer);
    }

  private:
    mutable std::mutex sequenceLock_;  // guards the fields below
    bool haveLast_ = false;
    uint32_t last_ = 0;
    std::vector<Bytes> answered_;  // the replies to the last command, for a copy of it
    int resets_ = 0;
};

}  // namespace

// An unknown name returns false and leaves *kind untouched.
bool ParseNetworkKind(const std::string& name, NetworkKind* kind) {
    if (name == "tcp")
        *kind = NetworkKind::kTcp;
    else if (name == "udp")
        *kind = NetworkKind::kUdp;
    else if (name == "visca-ip")
        *kind = NetworkKind::kViscaIp;
    else
        return false;
    return true;
}

// The link is returned unopened; port 0 lets the system choose one at Open. A value outside the
// enumeration yields null.
std::unique_ptr<CameraLink> MakeNetworkLink(NetworkKind kind, uint16_t port) {
    switch (kind) {
        case NetworkKind::kTcp:
            return std::make_unique<TcpLink>(port);
        case NetworkKind::kUdp:
            return std::make_unique<UdpLink>(port);
        case NetworkKind::kViscaIp:
            return std::make_unique<ViscaIpLink>(port);
    }
    return nullptr;
}

uint16_t PortOf(const std::string& address) {
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos) return 0;
    int port = 0;
    for (size_t i = colon + 1; i < address.size() && address[i] >= '0' && address[i] <= '9'; ++i)
        port = port * 10 + (address[i] - '0');
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
}

}  // namespace camsim
