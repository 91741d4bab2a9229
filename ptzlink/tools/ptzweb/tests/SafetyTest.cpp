// ptzweb against hostile and careless clients: the real program on its simulated fleet, asked
// over plain sockets. Nothing a request carries may end it, fool its loopback guard or starve its
// control requests, and a page that stops answering leaves no camera turning.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/tools/ptzweb/tests/PtzwebProgram.h"
#include "ptzlink/tools/ptzweb/tests/RawHttp.h"

namespace {

using nlohmann::json;
using ptzweb_test::BodyOf;
using ptzweb_test::OpenStreams;
using ptzweb_test::Program;
using ptzweb_test::RawConnection;
using ptzweb_test::StatusOf;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 10;  // sanitizer builds run the program many times slower
#else
constexpr int kSlowdown = 1;
#endif
// How long a test waits for what must happen (an answer, a stop, a close): long enough for a
// loaded machine, never what a test checks. The server's own deadlines are set per program.
constexpr auto kPatience = std::chrono::milliseconds(15000) * kSlowdown;
// The fixture's program reads a request for an hour, so a server that waited for a body (or for
// anything else) would not answer within kPatience; and holds last as long unheard from, so only
// what a test does (a scan, a page that goes) ends them.
const std::vector<std::string> kLongDeadlines = {"--request-time-ms", "3600000", "--hold-lease-ms",
                                                 "3600000"};

const std::vector<std::string> kControlPaths = {"/api/select", "/api/move",     "/api/stop",  "/api/zoom",
                                                "/api/step",   "/api/stepzoom", "/api/home",  "/api/position",
                                                "/api/preset", "/api/bright",   "/api/power", "/api/tracking",
                                                "/api/beat",   "/api/ticket"};
const std::vector<std::string> kReadPaths = {
    "/",        "/app.js",     "/style.css", "/api/cameras", "/api/cameras/0", "/api/tracking",
    "/api/sim", "/api/events", "/live.mjpg"};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

class PtzwebSafetyTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        program_ = new Program(kLongDeadlines);
        ASSERT_GT(program_->port(), 0) << program_->output();
    }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }
    static int port() { return program_->port(); }
    static std::string Host() { return "127.0.0.1:" + std::to_string(port()); }

    // One request on a connection of its own; the whole answer (empty when none came).
    static std::string Ask(const std::string& request, std::chrono::milliseconds timeout = kPatience) {
        RawConnection c(port());
        if (!c.Send(request)) return {};
        return c.ReadAnswer(timeout);
    }
    static std::string Post(const std::string& path, const std::string& body,
                            const std::string& headers = "") {
        return Ask("POST " + path + " HTTP/1.1\r\nHost: " + Host() + "\r\n" + headers +
                   "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body);
    }
    static bool Alive() {
        return StatusOf(Ask("GET /api/cameras HTTP/1.1\r\nHost: " + Host() +
                            "\r\nConnection: close\r\n\r\n")) == 200;
    }
    static json Sim(int camera) {
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(kPatience);
        auto r = client.Get("/api/sim");
        return r ? json::parse(r->body, nullptr, false)["cameras"][camera] : json();
    }
    static bool WaitSim(int camera, std::chrono::milliseconds within,
                        const std::function<bool(const json&)>& done) {
        const auto end = Clock::now() + within;
        while (Clock::now() < end) {
            if (done(Sim(camera))) return true;
            std::this_thread::sleep_for(20ms);
        }
        return done(Sim(camera));
    }
    // Opens an event stream and reads the name of its page connection.
    static std::string OpenSession(RawConnection& events) {
        events.Send("GET /api/events HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n");
        const std::string text = events.Read(kPatience, nullptr, [](const std::string& t) {
            const auto at = t.find("\"session\":\"");
            return at != std::string::npos && t.find('"', at + 11) != std::string::npos;
        });
        const auto at = text.find("\"session\":\"");
        return at == std::string::npos ? "" : text.substr(at + 11, text.find('"', at + 11) - at - 11);
    }

    static Program* program_;
};

Program* PtzwebSafetyTest::program_ = nullptr;

TEST_F(PtzwebSafetyTest, NothingARequestCarriesEndsTheServer) {
    // Paths that are no valid UTF-8 once decoded, bodies and headers with such bytes, on every route.
    const std::vector<std::string> pathTails = {"%FF",    "/%C3",          "/%C0%AF",       "/\xff",
                                                "%E2%82", "?x=%FF&y=\xfe", "?ticket=%C0%AF"};
    const std::vector<std::string> bodies = {"{\"camera\":\"\xff\"}", "{\"\xff\":1}", "\xc3",
                                             "{\"hold\":\"\xed\xa0\x80\"}", std::string("{\"a\":\0}", 8)};
    const std::vector<std::string> headers = {"Origin: \xff\r\n", "Authorization: Bearer \xff\r\n",
                                              "Sec-Fetch-Site: \xc3\r\n", "X-\xff: 1\r\n",
                                              "Content-Length: 99999999999999999999\r\n"};
    std::vector<std::string> requests;
    for (const std::string& path : kReadPaths)
        for (const std::string& tail : pathTails)
            requests.push_back("GET " + path + tail + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n");
    for (const std::string& path : kControlPaths) {
        for (const std::string& tail : pathTails)
            requests.push_back("POST " + path + tail + " HTTP/1.1\r\nHost: " + Host() +
                               "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
        for (const std::string& body : bodies)
            requests.push_back("POST " + path + " HTTP/1.1\r\nHost: " + Host() +
                               "\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body);
        for (const std::string& header : headers)
            requests.push_back("POST " + path + " HTTP/1.1\r\nHost: " + Host() + "\r\n" + header +
                               "Content-Type: application/json\r\n\r\n");
    }
    requests.push_back("GET /\xff\xfe HTTP/1.1\r\nHost: \xff\r\n\r\n");
    requests.push_back("\xff\xff\xff\r\n\r\n");
    requests.push_back("GET /" + std::string(10000, 'a') + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n");
    for (const std::string& request : requests) {
        SCOPED_TRACE(json(request).dump(-1, ' ', false, json::error_handler_t::replace));
        const std::string answer = Ask(request);
        ASSERT_GT(StatusOf(answer), 0) << "no answer";
        const std::string body = BodyOf(answer);
        const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
        if (!body.empty() && head.find("Content-Type: application/json") != std::string::npos) {
            EXPECT_FALSE(json::parse(body, nullptr, false).is_discarded()) << body;
        }
    }
    EXPECT_TRUE(Alive());
}

TEST_F(PtzwebSafetyTest, OnlyALoopbackHostPasses) {
    const std::string p = std::to_string(port());
    struct Case {
        std::string host;  // "-" for no Host header at all
        int status;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:" + p, 200},
        {"127.0.0.1", 200},
        {"127.4.5.6:" + p, 200},
        {"localhost:" + p, 200},
        {"LOCALHOST:" + p, 200},
        {"[::1]:" + p, 200},
        {"[::1]", 200},
        {"[0:0:0:0:0:0:0:1]:" + p, 200},
        {"[::ffff:127.0.0.1]:" + p, 200},
        {"127.0.0.1.evil.example:" + p, 403},  // the prefix trick
        {"127.attacker.example", 403},
        {"127.0.0.1.:" + p, 403},  // trailing dots
        {"localhost.:" + p, 403},
        {"localhost.evil.example", 403},
        {"evil.example:" + p, 403},
        {"127.1:" + p, 403},  // not the four-part form
        {"0x7f.0.0.1", 403},
        {"2130706433", 403},
        {"::1", 403},  // IPv6 without brackets
        {"[::1", 403},
        {"[::1]x", 403},
        {"[::2]:" + p, 403},
        {"[fe80::1]", 403},
        {"127.0.0.1:", 403},
        {"127.0.0.1:99999", 403},
        {"127.0.0.1:80:80", 403},
        {"127.0.0.1 :" + p, 403},
        {"", 403},
        {"-", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const std::string host = c.host == "-" ? "" : "Host: " + c.host + "\r\n";
        const std::string answer = Ask("POST /api/stop HTTP/1.1\r\n" + host +
                                       "Content-Type: application/json\r\nContent-Length: 12\r\n"
                                       "Connection: close\r\n\r\n{\"camera\":3}");
        EXPECT_EQ(StatusOf(answer), c.status) << BodyOf(answer);
    }
}

TEST_F(PtzwebSafetyTest, OnlyThePagesOwnOriginControls) {
    struct Case {
        std::string headers;
        int status;
    };
    const std::string own = "http://" + Host();
    const std::vector<Case> cases = {
        {"", 200},  // no browser: no Origin
        {"Origin: " + own + "\r\n", 200},
        {"Origin: " + own + "\r\nSec-Fetch-Site: same-origin\r\n", 200},
        {"Origin: http://127.0.0.1.evil.example:" + std::to_string(port()) + "\r\n", 403},
        {"Origin: http://localhost:" + std::to_string(port()) + "\r\n", 403},  // another origin
        {"Origin: HTTP://" + Host() + "\r\n", 403},
        {"Origin: " + own + "/\r\n", 403},
        {"Origin: null\r\n", 403},
        {"Sec-Fetch-Site: cross-site\r\n", 403},
        {"Sec-Fetch-Site: same-site\r\n", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        EXPECT_EQ(StatusOf(Post("/api/stop", R"({"camera":3})", c.headers)), c.status);
    }
}

TEST_F(PtzwebSafetyTest, BodiesAreRefusedBeforeTheyAreRead) {
    // A huge declared body is refused without waiting for (or reading) a byte of it: the program
    // would wait an hour for it.
    struct Case {
        std::string headers;
        int status;
    };
    const std::vector<Case> cases = {
        {"Content-Length: 1000000000\r\n", 413},
        {"Content-Length: 8193\r\n", 413},
        {"Transfer-Encoding: chunked\r\n", 411},
        {"", 411},  // a POST that declares no length
        {"Content-Length: 12\r\nContent-Length: 12\r\n", 400},
        {"Content-Length: -1\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        RawConnection conn(port());
        conn.Send("POST /api/stop HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Type: application/json\r\n" +
                  c.headers + "\r\n");
        const std::string answer = conn.ReadAnswer(kPatience);
        EXPECT_EQ(StatusOf(answer), c.status) << answer;
    }
    // Whole numbers beyond the 64-bit range, or that would wrap into it, are refused.
    for (const std::string& body : {std::string(R"({"dx":18446744073709551615,"dy":0})"),
                                    std::string(R"({"dx":9223372036854775808,"dy":0})"),
                                    std::string(R"({"dx":-9223372036854775809,"dy":0})"),
                                    std::string(R"({"camera":18446744073709551615,"dx":1,"dy":0})")}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(StatusOf(Post("/api/step", body)), 400);
    }
}

TEST_F(PtzwebSafetyTest, ASecondServerOnTheSamePortIsRefused) {
    Program second({"--port", std::to_string(port())});
    ASSERT_EQ(second.port(), 0) << "a second server started: " << second.output();
    EXPECT_EQ(second.Wait(), 2);
    EXPECT_NE(second.output().find("port " + std::to_string(port()) + ": the port is in use"),
              std::string::npos)
        << second.output();
    EXPECT_TRUE(Alive());
}

TEST_F(PtzwebSafetyTest, ManyViewersLeaveControlRequestsTheirThreads) {
    OpenStreams pictures(port(), "/live.mjpg", 64), events(port(), "/api/events", 64);
    for (auto end = Clock::now() + kPatience;
         Clock::now() < end && (pictures.Answered() < 64 || events.Answered() < 64);)
        std::this_thread::sleep_for(20ms);
    ASSERT_EQ(pictures.CountStatus(200), 64);
    ASSERT_EQ(events.CountStatus(200), 64);
    // A stop on another camera than the one shown is answered and goes out on its wire (how soon
    // is the benchmark's figure; starved, it is never answered).
    const std::size_t before = Sim(3)["frameCount"];
    for (int i = 0; i < 5; ++i) {
        const std::string answer = Post("/api/stop", R"({"camera":3})");
        ASSERT_EQ(StatusOf(answer), 200) << answer;
    }
    EXPECT_TRUE(WaitSim(3, kPatience,
                        [&](const json& s) { return s["frameCount"].get<std::size_t>() >= before + 5; }));
}

TEST_F(PtzwebSafetyTest, StreamsAndConnectionsAreLimitedPerClient) {
    {
        OpenStreams events(port(), "/api/events", 170);
        for (auto end = Clock::now() + kPatience; Clock::now() < end && events.Answered() < 170;)
            std::this_thread::sleep_for(20ms);
        EXPECT_EQ(events.CountStatus(200), 160);
        EXPECT_EQ(events.CountStatus(503), 10);
        EXPECT_EQ(StatusOf(Post("/api/stop", R"({"camera":3})")), 200);
        // 171 connections are open (170 streams, the refused ones closing); beyond 192 a new
        // connection is refused without its request being read (an idle one would wait minutes).
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<RawConnection>(port()));
        bool refused = false;
        for (auto end = Clock::now() + kPatience; !refused && Clock::now() < end;)
            for (auto& c : idle) refused = refused || StatusOf(c->Read(10ms)) == 503;
        EXPECT_TRUE(refused);
    }
    // Once they are gone, the client is served again.
    for (auto end = Clock::now() + kPatience; Clock::now() < end && !Alive();)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(Alive());
}

TEST(PtzwebSlowClientTest, SlowHeadersAreCutOffAndStarveNothing) {
    // A program whose requests must arrive within 1 s; kept-alive connections may idle an hour, so
    // only the time for a request can cut these clients off.
    Program program({"--request-time-ms", "1000", "--idle-time-ms", "3600000"});
    ASSERT_GT(program.port(), 0) << program.output();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(program.port()) + "\r\n";
    // One request first, alone: the HTTP library sets up its tables of names on its first request,
    // which ThreadSanitizer, not seeing into the system's build of that library, takes for a race
    // when 40 requests make it do so at once.
    {
        httplib::Client client("127.0.0.1", program.port());
        client.set_read_timeout(kPatience);
        auto r = client.Get("/api/cameras");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
    }
    // 40 clients that send a header line now and then and never finish their request.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(program.port()));
        slow.back()->Send("POST /api/stop HTTP/1.1\r\n" + host);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& c : slow) c->Send("X-Slow: 1\r\n");
            for (int i = 0; i < 2 && !done; ++i) std::this_thread::sleep_for(100ms);
        }
    });
    // Control goes on meanwhile (starved, it would not be answered at all).
    RawConnection control(program.port());
    const std::string body = R"({"camera":3})";
    control.Send("POST /api/stop HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    const std::string answer = control.ReadAnswer(kPatience);
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    // Each slow request is ended by the server, though its client keeps sending.
    const auto end = Clock::now() + kPatience;
    int closed = 0;
    for (auto& c : slow) {
        bool gone = false;
        while (!gone && Clock::now() < end)
            c->Read(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()), &gone);
        if (gone) ++closed;
    }
    done = true;
    trickle.join();
    EXPECT_EQ(closed, 40);
}

TEST_F(PtzwebSafetyTest, AConnectionIsKeptForManyRequestsAndAnswersAtOnce) {
    // Answers that leave in two writes with Nagle's algorithm on wait for the client's delayed
    // acknowledgement of the head, about 40 ms, every time. A loaded machine slows some answers
    // too, but not all of them: so at least a few of many must come sooner than that.
    RawConnection c(port());  // no TCP_NODELAY and delayed acknowledgements, as most clients
    const std::string body = R"({"camera":3})";
    int prompt = 0;
    for (int i = 0; i < 200 && prompt < 5; ++i) {
        const auto start = Clock::now();
        ASSERT_TRUE(c.Send("POST /api/stop HTTP/1.1\r\nHost: " + Host() +
                           "\r\nContent-Type: application/json\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body))
            << "request " << i;
        const std::string answer = c.ReadAnswer(kPatience);
        const auto took = Clock::now() - start;
        ASSERT_EQ(StatusOf(answer), 200) << "request " << i << ": " << answer;
        if (i >= 10 && took < 25ms) ++prompt;  // the first few are acknowledged at once anyway
    }
    EXPECT_EQ(prompt, 5);
}

TEST(PtzwebHoldTest, APageNoLongerHeardFromLosesItsHold) {
    constexpr auto kLease = 1000ms;
    Program program({"--hold-lease-ms", std::to_string(kLease.count())});
    ASSERT_GT(program.port(), 0) << program.output();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(program.port()) + "\r\n";
    auto post = [&](const std::string& path, const std::string& body) {
        RawConnection c(program.port());
        c.Send("POST " + path + " HTTP/1.1\r\n" + host +
               "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body);
        return StatusOf(c.ReadAnswer(kPatience));
    };
    auto pan = [&] {
        httplib::Client client("127.0.0.1", program.port());
        client.set_read_timeout(kPatience);
        auto r = client.Get("/api/sim");
        return r ? json::parse(r->body, nullptr, false)["cameras"][0].value("panDirection", 99) : 99;
    };
    auto panBecomes = [&](int direction) {
        for (auto end = Clock::now() + kLease + kPatience; Clock::now() < end;
             std::this_thread::sleep_for(20ms))
            if (pan() == direction) return true;
        return false;
    };
    RawConnection events(program.port());
    events.Send("GET /api/events HTTP/1.1\r\n" + host + "\r\n");
    const std::string text = events.Read(kPatience, nullptr, [](const std::string& t) {
        const auto at = t.find("\"session\":\"");
        return at != std::string::npos && t.find('"', at + 11) != std::string::npos;
    });
    const auto at = text.find("\"session\":\"");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string session = text.substr(at + 11, text.find('"', at + 11) - at - 11);
    auto hold = [&] {
        ASSERT_EQ(post("/api/move", json{{"camera", 0}, {"direction", "left"}, {"hold", session}}.dump()),
                  200);
        ASSERT_TRUE(panBecomes(-1));
    };
    // A page that stalls keeps its event stream open but reads nothing and says nothing: its
    // hold ends all the same (held on, the camera would turn for ever).
    hold();
    EXPECT_TRUE(panBecomes(0));
    // While the page beats, the hold outlasts its lease; once it stops beating, it ends. A beat
    // that a loaded machine delays past the lease rightly ends the hold, so such a try is repeated.
    bool outlasted = false;
    for (int attempt = 0; attempt < 3 && !outlasted; ++attempt) {
        hold();
        const auto start = Clock::now();
        auto last = start;
        auto longestGap = Clock::duration::zero();
        while (Clock::now() - start < 2 * kLease) {
            ASSERT_EQ(post("/api/beat", json{{"hold", session}}.dump()), 200);
            longestGap = std::max(longestGap, Clock::now() - last);
            last = Clock::now();
            std::this_thread::sleep_for(100ms);
        }
        const int direction = pan();
        if (longestGap < kLease / 2 && Clock::now() - last < kLease / 2) {
            EXPECT_EQ(direction, -1) << "the hold ended although the page beat";
            outlasted = true;
        }
        EXPECT_TRUE(panBecomes(0));
    }
    EXPECT_TRUE(outlasted) << "every try had a beat delayed past the lease";
}

TEST_F(PtzwebSafetyTest, AScanDuringAHeldMoveStopsIt) {
    std::string session;
    {
        RawConnection events(port());
        session = OpenSession(events);
        ASSERT_FALSE(session.empty());
        ASSERT_EQ(
            StatusOf(Post("/api/move", json{{"camera", 3}, {"direction", "up"}, {"hold", session}}.dump())),
            200);
        ASSERT_TRUE(WaitSim(3, kPatience, [](const json& s) { return s["tiltDirection"] == 1; }));
        httplib::Client client("127.0.0.1", port());
        client.set_read_timeout(60, 0);
        auto scan = client.Post("/api/scan", "{}", "application/json");
        ASSERT_TRUE(scan);
        ASSERT_EQ(scan->status, 200);
    }
    // The page has gone too; whichever of the two ended the hold, the camera does not turn on
    // (a scan that forgot the hold would leave nothing for the page's end to stop).
    EXPECT_TRUE(WaitSim(3, kPatience, [](const json& s) { return s["tiltDirection"] == 0; }));
}

TEST_F(PtzwebSafetyTest, ReadsGoOnWhileAStopWaitsForItsCamera) {
    // The VISCA camera's stop waits 100 ms in its driver; stops on it follow each other meanwhile.
    // Reads that waited behind them would take about that much longer than the same reads with
    // no stop going on, measured in the same run (so a loaded machine slows both).
    using Times = std::vector<double>;
    auto measure = [&](Times& list, Times& sim, Times& detail, Times& check) {
        for (int i = 0; i < 15; ++i) {
            for (auto [path, into] : {std::pair{"/api/cameras", &list}, std::pair{"/api/sim", &sim},
                                      std::pair{"/api/cameras/0", &detail}}) {
                const auto start = Clock::now();
                const std::string answer = Ask(std::string("GET ") + path + " HTTP/1.1\r\nHost: " + Host() +
                                               "\r\nConnection: close\r\n\r\n");
                into->push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                EXPECT_EQ(StatusOf(answer), 200) << path;
            }
            // A request refused on its fields is checked without the camera's lock too.
            const auto start = Clock::now();
            EXPECT_EQ(StatusOf(Post("/api/move", R"({"camera":0,"direction":"sideways"})")), 400);
            check.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    };
    Times alone[4], stopping[4];
    measure(alone[0], alone[1], alone[2], alone[3]);
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        while (!done) Post("/api/stop", R"({"camera":1})");
    });
    std::this_thread::sleep_for(200ms);
    measure(stopping[0], stopping[1], stopping[2], stopping[3]);
    done = true;
    stopper.join();
    const char* names[] = {"list", "sim", "detail", "check"};
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(Median(stopping[k]), Median(alone[k]) + 50.0)
            << names[k] << ": " << Median(alone[k]) << " ms alone";
}

TEST(PtzwebTokenStreamsTest, StreamsTakeTheTokenInAHeaderOrAOneTimeTicket) {
    std::vector<std::string> args = kLongDeadlines;
    args.insert(args.end(), {"--token", "s3cret-token"});
    Program program(args);
    ASSERT_GT(program.port(), 0) << program.output();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(program.port()) + "\r\n";
    auto ask = [&](const std::string& request, std::chrono::milliseconds timeout = kPatience) {
        RawConnection c(program.port());
        c.Send(request);
        return c.Read(timeout, nullptr,
                      [](const std::string& t) { return t.find("\r\n\r\n") != std::string::npos; });
    };
    // The token in an address is refused; in the header it is taken.
    EXPECT_EQ(StatusOf(ask("GET /api/events?token=s3cret-token HTTP/1.1\r\n" + host + "\r\n")), 401);
    EXPECT_EQ(StatusOf(ask("GET /live.mjpg?token=s3cret-token HTTP/1.1\r\n" + host + "\r\n")), 401);
    EXPECT_EQ(
        StatusOf(ask("GET /api/events HTTP/1.1\r\n" + host + "Authorization: Bearer s3cret-token\r\n\r\n")),
        200);
    // The picture, which an <img> asks for without headers, takes a ticket once.
    RawConnection asking(program.port());
    asking.Send("POST /api/ticket HTTP/1.1\r\n" + host +
                "Authorization: Bearer s3cret-token\r\nContent-Type: application/json\r\n"
                "Content-Length: 2\r\n\r\n{}");
    const std::string answer = asking.ReadAnswer(kPatience);
    ASSERT_EQ(StatusOf(answer), 200) << answer;
    const std::string ticket = json::parse(BodyOf(answer), nullptr, false).value("ticket", "");
    ASSERT_FALSE(ticket.empty());
    EXPECT_EQ(StatusOf(ask("GET /live.mjpg?ticket=" + ticket + " HTTP/1.1\r\n" + host + "\r\n")), 200);
    EXPECT_EQ(StatusOf(ask("GET /live.mjpg?ticket=" + ticket + " HTTP/1.1\r\n" + host + "\r\n")), 401);
    EXPECT_EQ(StatusOf(ask("GET /api/events?ticket=" + ticket + " HTTP/1.1\r\n" + host + "\r\n")), 401);
    // Without the token, a huge body is refused before a byte of it is awaited (for an hour).
    EXPECT_EQ(StatusOf(ask("POST /api/stop HTTP/1.1\r\n" + host +
                           "Content-Type: application/json\r\nContent-Length: 1000000000\r\n\r\n")),
              401);
}

TEST(PtzwebListenTest, AStopSignalRightAfterStartEndsTheProgram) {
    // The signal may come before the server has begun to accept; it ends the program all the same.
    Program program({});
    ASSERT_GT(program.port(), 0) << program.output();
    kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.WaitWithin(60 * kSlowdown), 0);
}

TEST(PtzwebListenTest, OnIPv6LoopbackTheAddressIsPrintedInBrackets) {
    Program program({"--listen", "::1"});
    ASSERT_GT(program.port(), 0) << program.output();
    EXPECT_EQ(program.url(), "http://[::1]:" + std::to_string(program.port()) + "/");
    Program bracketed({"--listen", "[::1]"});  // as it is written in an address
    EXPECT_EQ(bracketed.url(), "http://[::1]:" + std::to_string(bracketed.port()) + "/")
        << bracketed.output();
    RawConnection c(program.port(), true);
    ASSERT_TRUE(c.ok());
    c.Send("GET /api/cameras HTTP/1.1\r\nHost: [::1]:" + std::to_string(program.port()) +
           "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(c.ReadAnswer(kPatience)), 200);
}

}  // namespace
