// The serial channel over network port entries: the entry syntax, the VISCA-over-IP datagrams on
// the wire (checked by a hand-written peer on the loopback), and lost connections.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ptzlink/serial/BlockingProfile.h"
#include "ptzlink/serial/NetworkEndpoint.h"
#include "ptzlink/serial/OverlappedProfile.h"
#include "ptzlink/serial/ViscaIpTransport.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptz {
namespace {

using Bytes = std::vector<uint8_t>;
using Scheme = NetworkEndpoint::Scheme;

// Each row is parsed into a fresh NetworkEndpoint. Rows without "#N" leave address at its default
// 0, which is then the expected address. The scheme, host and port of a refused row are fillers
// that nothing compares.
TEST(NetworkEndpointTest, ParsesTheThreeSchemesAndRefusesMalformedEntries) {
    const struct {
        const char* entry;
        bool ok;
        Scheme scheme;
        const char* host;
        uint16_t port;
        int address = 0;
    } cases[] = {
        {"tcp://10.0.0.7:4001", true, Scheme::kTcp, "10.0.0.7", 4001},
        {"UDP://cam-3.local:1259", true, Scheme::kUdp, "cam-3.local", 1259},
        {"visca-ip://192.168.0.100", true, Scheme::kViscaIp, "192.168.0.100", 52381},
        {"visca-ip://192.168.0.100:5000", true, Scheme::kViscaIp, "192.168.0.100", 5000},
        {"  tcp://[::1]:4001  ", true, Scheme::kTcp, "::1", 4001},
        {"visca-ip://[fe80::1]", true, Scheme::kViscaIp, "fe80::1", 52381},
        {"tcp://host:4001/", true, Scheme::kTcp, "host", 4001},
        {"tcp://host", false, Scheme::kTcp, "", 0},  // raw bytes have no default port
        {"udp://host:", false, Scheme::kTcp, "", 0},
        {"tcp://:4001", false, Scheme::kTcp, "", 0},
        {"tcp://host:0", false, Scheme::kTcp, "", 0},
        {"tcp://host:65536", false, Scheme::kTcp, "", 0},
        {"tcp://host:40x1", false, Scheme::kTcp, "", 0},
        {"tcp://[::1", false, Scheme::kTcp, "", 0},
        {"tcp://a b:1", false, Scheme::kTcp, "", 0},
        {"/dev/ttyUSB0", false, Scheme::kTcp, "", 0},
        {"telnet://host:23", false, Scheme::kTcp, "", 0},
        // A camera address on a bus behind the raw address.
        {"tcp://10.0.0.7:4001#2", true, Scheme::kTcp, "10.0.0.7", 4001, 2},
        {"udp://bridge:4001/#255", true, Scheme::kUdp, "bridge", 4001, 255},
        {"tcp://[::1]:4001#7", true, Scheme::kTcp, "::1", 4001, 7},
        {"tcp://host:4001#0", false, Scheme::kTcp, "", 0},
        {"tcp://host:4001#256", false, Scheme::kTcp, "", 0},
        {"tcp://host:4001#", false, Scheme::kTcp, "", 0},
        {"tcp://host:4001#2x", false, Scheme::kTcp, "", 0},
        {"tcp://host#2", false, Scheme::kTcp, "", 0},
        {"visca-ip://10.0.0.5#2", false, Scheme::kTcp, "", 0},  // one camera per address
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        NetworkEndpoint e;
        // A wrong verdict ends the whole test here, so the field checks below run only on an
        // endpoint the parser filled in.
        ASSERT_EQ(ParseNetworkEndpoint(c.entry, &e), c.ok);
        const std::string entry = c.entry;
        EXPECT_EQ(IsNetworkEntry(entry),
                  entry.find("://") != std::string::npos && entry.find("telnet") == std::string::npos)
            << "an entry with one of the schemes names the network, well formed or not";
        if (!c.ok) continue;
        EXPECT_EQ(e.scheme, c.scheme);
        EXPECT_EQ(e.host, c.host);
        EXPECT_EQ(e.port, c.port);
        EXPECT_EQ(e.address, c.address);
        EXPECT_EQ(CameraAddressOf(c.entry), c.address);
    }
    // The parser strips the brackets of an IPv6 host, so the formatter must put them back, or the
    // colon before the port would look like part of the host. Address 0 adds no "#0", a form the
    // parser refuses.
    NetworkEndpoint v6{Scheme::kViscaIp, "::1", 52381};
    EXPECT_EQ(FormatNetworkEndpoint(v6), "visca-ip://[::1]:52381");
    NetworkEndpoint bus{Scheme::kUdp, "bridge", 4001, 3};
    EXPECT_EQ(FormatNetworkEndpoint(bus), "udp://bridge:4001#3");
    // Everything else names no address: serial ports, plain and malformed network entries.
    for (const char* entry :
         {"", "/dev/ttyUSB0", "COM3", "tcp://host:4001", "tcp://host:4001#0", "udp://h#2"}) {
        EXPECT_EQ(CameraAddressOf(entry), 0) << entry;
    }
}

// A bound loopback socket that plays the far side.
class Peer {
  public:
    // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads back
    // which one, so tests need no fixed port number. A listening stream socket completes a
    // client's connect before Accept is called.
    explicit Peer(int type) {
        fd_ = socket(AF_INET, type, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        socklen_t length = sizeof(a);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        if (type == SOCK_STREAM) listen(fd_, 1);
    }
    ~Peer() {
        if (conn_ >= 0) close(conn_);
        if (fd_ >= 0) close(fd_);
    }
    uint16_t port() const { return port_; }
    // The next datagram (empty after the time-out); remembers its sender.
    Bytes Next(int ms = 1000) {
        // The wait is bounded here because recvfrom alone would block for good when nothing comes.
        // A time-out and a poll error both give an empty result.
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) return {};
        uint8_t buf[512];
        socklen_t length = sizeof(from_);
        ssize_t n = recvfrom(fd_, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from_), &length);
        return n > 0 ? Bytes(buf, buf + n) : Bytes{};
    }
    // Goes to the sender of the last datagram Next received, so a test must take a datagram in
    // before its first Reply.
    void Reply(const Bytes& d) {
        sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from_), sizeof(from_));
    }
    int Accept() { return conn_ = accept(fd_, nullptr, nullptr); }
    // Setting both descriptors to -1 keeps the destructor from closing them a second time.
    void Close() {
        if (conn_ >= 0) close(conn_);
        close(fd_);
        conn_ = fd_ = -1;
    }

  private:
    int fd_ = -1;
    int conn_ = -1;
    uint16_t port_ = 0;
    sockaddr_in from_{};
};

// Builds the peer's replies with the transport's own Frame. The literal bytes expected in the
// tests pin the header layout independently, so a mistake in Frame would still show.
Bytes Datagram(uint16_t type, uint32_t sequence, const Bytes& payload) {
    return ViscaIpTransport::Frame(type, sequence, payload.data(), payload.size());
}

constexpr SerialTimeouts kVisca{80, 0, 80, 80, 80};

class ViscaIpWireTest : public ::testing::Test {
  protected:
    // Takes the opening reset off the wire, so that a test's first Next sees its own first write,
    // which carries number 0. The acknowledgement is no reply to a write and never reaches the
    // reader.
    void SetUp() override {
        folder_.MapPort(2, "visca-ip://127.0.0.1:" + std::to_string(peer_.port()));
        ASSERT_EQ(channel_.OpenPort(2, kVisca), 0);
        EXPECT_EQ(peer_.Next(), (Bytes{0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01})) << "the reset";
        peer_.Reply(Datagram(0x0201, 0, {0x01}));
    }
    void Send(const Bytes& packet) { EXPECT_TRUE(channel_.Write(packet.data(), packet.size())); }
    // n goes in as the room available and comes back as the bytes received. A silent camera is
    // still a successful read, with n at 0.
    Bytes ReadAnswer(size_t max) {
        Bytes answer(max);
        size_t n = max;
        EXPECT_TRUE(channel_.Read(answer.data(), &n));
        answer.resize(n);
        return answer;
    }

    // Members end in reverse order, so the channel goes before the peer and the folder it depends
    // on.
    camsim::WorkFolder folder_;
    Peer peer_{SOCK_DGRAM};
    BlockingProfile channel_;
};

TEST_F(ViscaIpWireTest, CommandsAndInquiriesTravelBehindTheHeaderWithRisingNumbers) {
    const Bytes home{0x81, 0x01, 0x06, 0x04, 0xFF};
    const Bytes inquiry{0x81, 0x09, 0x06, 0x12, 0xFF};
    Send(home);
    EXPECT_EQ(peer_.Next(), (Bytes{0x01, 0x00, 0x00, 0x05, 0, 0, 0, 0, 0x81, 0x01, 0x06, 0x04, 0xFF}));
    // One command may draw several replies under the same number. Only an equal number with equal
    // bytes counts as a copy, so 0x41 and 0x51 both get through and are joined in order.
    peer_.Reply(Datagram(0x0111, 0, {0x90, 0x41, 0xFF}));
    peer_.Reply(Datagram(0x0111, 0, {0x90, 0x51, 0xFF}));
    EXPECT_EQ(ReadAnswer(6), (Bytes{0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF}));
    Send(inquiry);
    EXPECT_EQ(peer_.Next(), (Bytes{0x01, 0x10, 0x00, 0x05, 0, 0, 0, 1, 0x81, 0x09, 0x06, 0x12, 0xFF}));
    // Two packets in one write: two datagrams.
    const Bytes two{0x81, 0x01, 0x04, 0x07, 0x00, 0xFF, 0x81, 0x09, 0x04, 0x00, 0xFF};
    // The write is cut after each 0xFF: the six-byte command takes number 2, and the five-byte
    // inquiry, known by its second byte 0x09, takes number 3.
    Send(two);
    EXPECT_EQ(peer_.Next(), (Bytes{0x01, 0x00, 0x00, 0x06, 0, 0, 0, 2, 0x81, 0x01, 0x04, 0x07, 0x00, 0xFF}));
    EXPECT_EQ(peer_.Next(), (Bytes{0x01, 0x10, 0x00, 0x05, 0, 0, 0, 3, 0x81, 0x09, 0x04, 0x00, 0xFF}));
}

TEST_F(ViscaIpWireTest, LateCopiedAndForeignRepliesAreDropped) {
    const Bytes inquiry{0x81, 0x09, 0x04, 0x00, 0xFF};
    Send(inquiry);  // number 0: its answer never comes in time
    peer_.Next();
    EXPECT_TRUE(ReadAnswer(4).empty());
    Send(inquiry);  // number 1
    peer_.Next();
    peer_.Reply(Datagram(0x0111, 0, {0x90, 0x50, 0x03, 0xFF}));  // the late answer to number 0
    peer_.Reply(Datagram(0x0111, 1, {0x90, 0x50, 0x02, 0xFF}));  // the answer
    peer_.Reply(Datagram(0x0111, 1, {0x90, 0x50, 0x02, 0xFF}));  // a copy of it
    Bytes lying = Datagram(0x0111, 1, {0x90, 0x50, 0x01, 0xFF});
    // The datagram has 12 bytes, 8 of header and 4 of payload, but claims 6. Its number is current
    // and its payload new, so only the length check can reject it.
    lying[3] = 6;  // a length that is not the payload's
    peer_.Reply(lying);
    // Room for 8 bytes is twice the answer, so a second reply let through by mistake would show.
    EXPECT_EQ(ReadAnswer(8), (Bytes{0x90, 0x50, 0x02, 0xFF}));
}

TEST_F(ViscaIpWireTest, ASequenceErrorResetsAndSendsTheRefusedWriteOnce) {
    const Bytes home{0x81, 0x01, 0x06, 0x04, 0xFF};
    Send(home);
    EXPECT_EQ(peer_.Next()[7], 0);
    peer_.Reply(Datagram(0x0201, 0, {0x0F, 0x01}));
    // The read is what takes in the error report, and the reset and the repeat are sent from
    // within it. Without this call the peer would wait in vain for the next two datagrams.
    EXPECT_EQ(ReadAnswer(6), Bytes{}) << "nothing for the reader yet";
    EXPECT_EQ(peer_.Next(), (Bytes{0x02, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0x01})) << "reset";
    // The repeat carries number 0 again because the reset restarted the count.
    EXPECT_EQ(peer_.Next(), (Bytes{0x01, 0x00, 0x00, 0x05, 0, 0, 0, 0, 0x81, 0x01, 0x06, 0x04, 0xFF}))
        << "again";
    peer_.Reply(Datagram(0x0201, 0, {0x0F, 0x01}));  // refused again: no third try
    // Only drives the transport to handle the second refusal. The sequence is reset again, but
    // resent_ stops another repeat.
    ReadAnswer(6);
    EXPECT_EQ(peer_.Next(), (Bytes{0x02, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0x01}));
    EXPECT_TRUE(peer_.Next(200).empty());
}

// A write whose reply wait ends empty counts once. With kSilentWrites at 5, the port must still be
// there before writes one to five and gone after the fifth.
TEST_F(ViscaIpWireTest, ACameraThatStopsAnsweringHasGone) {
    const Bytes inquiry{0x81, 0x09, 0x04, 0x00, 0xFF};
    for (int i = 0; i < ViscaIpTransport::kSilentWrites; ++i) {
        EXPECT_FALSE(channel_.PortGone()) << "after " << i << " silent writes";
        Send(inquiry);
        EXPECT_TRUE(ReadAnswer(4).empty());
    }
    EXPECT_TRUE(channel_.PortGone());
}

TEST(NetworkLossTest, AClosedServerAndARefusedPortAreGone) {
    camsim::WorkFolder folder;
    {
        Peer server(SOCK_STREAM);
        folder.MapPort(1, "tcp://127.0.0.1:" + std::to_string(server.port()));
        OverlappedProfile channel;
        ASSERT_EQ(channel.OpenPort(1, 0xEF), 0);
        ASSERT_GE(server.Accept(), 0);
        EXPECT_FALSE(channel.PortGone());
        server.Close();  // the serial-device server drops the connection
        EXPECT_TRUE(channel.PortGone());
    }
    {
        int port;
        {
            // Binding a socket and closing it again yields a port number on which nothing should
            // be listening.
            Peer gone(SOCK_DGRAM);
            port = gone.port();
        }
        folder.MapPort(1, "udp://127.0.0.1:" + std::to_string(port));
        BlockingProfile channel;
        ASSERT_EQ(channel.OpenPort(1, kVisca), 0);
        const Bytes frame{0x01, 0x00, 0x18, 0x02, 0x09, 0x12};
        // Neither result is checked, since the refusal comes back asynchronously and may surface
        // in the write or in the read. Opening succeeded because connecting a datagram socket
        // sends nothing to the far side.
        channel.Write(frame.data(), frame.size());
        uint8_t answer[6];
        size_t n = sizeof(answer);
        channel.Read(answer, &n);
        EXPECT_TRUE(channel.PortGone()) << "the host refused the datagram";
    }
    // The top-level name "invalid" is reserved and never resolves. The time check below makes sure
    // a failing lookup cannot hold up OpenPort for long.
    folder.MapPort(1, "tcp://camera.invalid:4001");
    BlockingProfile channel;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(channel.OpenPort(1, kVisca), -4) << "a name that does not resolve";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace ptz
