// Latency of the web panel as a page meets it: the real ptzweb on its simulated fleet, asked over
// one kept-alive connection (as a browser tab keeps it). Two figures, each with 0, 4 and 64
// viewers (a viewer is a picture stream and an event stream, read as fast as they come):
//   control   POST /api/stop to the answer's last byte;
//   wire      a key press (POST /api/move or /api/stop, as the page sends them) to the first byte
//             of the command on the simulated camera's wire (its arrival time, kept by the
//             simulator in microseconds of the same clock).
// Beside them, in the same run, the floor: the bare HTTP library answering a fixed JSON body of
// the same size over the same kind of connection (TCP_NODELAY on, its own thread pool).
//
//   ptzweb_bench [--requests N] [--json FILE]
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/tools/ptzweb/tests/PtzwebProgram.h"
#include "ptzlink/tools/ptzweb/tests/RawHttp.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kCamera = 3;  // the XOR-frame head: no picture of its own, commands go out at once

struct Figures {
    double p50 = 0, p99 = 0;
};

Figures Percentiles(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    return {at(0.50), at(0.99)};
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

long long EpochUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<httplib::Client> KeptAlive(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);  // as browsers do
    client->set_read_timeout(10, 0);
    return client;
}

// POST `path` `requests` times on one kept-alive connection; the latency of each, in ms.
std::vector<double> Control(httplib::Client& client, const std::string& path, const std::string& body,
                            int requests) {
    std::vector<double> ms;
    for (int i = 0; i < requests; ++i) {
        const auto start = Clock::now();
        auto r = client.Post(path.c_str(), body, "application/json");
        ms.push_back(Ms(Clock::now() - start));
        if (!r || r->status != 200) {
            std::fprintf(stderr, "ptzweb_bench: %s failed\n", path.c_str());
            return {};
        }
    }
    return ms;
}

// A frame's arrival in microseconds since the epoch (an older build gives milliseconds only).
long long ArrivalUs(const json& frame) {
    return frame.contains("atUs") ? frame["atUs"].get<long long>() : frame["atMs"].get<long long>() * 1000;
}

struct Wire {
    std::size_t count = 0;
    long long lastUs = 0;
};

Wire WireOf(httplib::Client& client) {
    auto r = client.Get("/api/sim");
    if (!r) return {};
    const json camera = json::parse(r->body, nullptr, false)["cameras"][kCamera];
    Wire w;
    w.count = camera["frameCount"];
    if (!camera["frames"].empty()) w.lastUs = ArrivalUs(camera["frames"].back());
    return w;
}

// Key presses (a move and its stop, alternately) to the first byte on the camera's wire, in ms.
std::vector<double> PressToWire(httplib::Client& client, int presses) {
    std::vector<double> ms;
    for (int i = 0; i < presses; ++i) {
        const Wire before = WireOf(client);
        const bool move = i % 2 == 0;
        const long long sentUs = EpochUs();
        auto r =
            client.Post(move ? "/api/move" : "/api/stop",
                        move ? R"({"camera":3,"direction":"up"})" : R"({"camera":3})", "application/json");
        if (!r || r->status != 200) return {};
        Wire after = WireOf(client);
        for (auto end = Clock::now() + std::chrono::seconds(2);
             after.count == before.count && Clock::now() < end;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            after = WireOf(client);
        }
        if (after.count == before.count) return {};
        // The frame that arrived first after the press: the simulator keeps the latest ones, so
        // look for the oldest new one.
        auto s = client.Get("/api/sim");
        const json frames = json::parse(s->body, nullptr, false)["cameras"][kCamera]["frames"];
        const std::size_t fresh = after.count - before.count;
        const json& first = frames[frames.size() - std::min(fresh, frames.size())];
        ms.push_back(static_cast<double>(ArrivalUs(first) - sentUs) / 1000.0);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int requests = 1000;
    std::string jsonOut;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--requests") && i + 1 < argc) requests = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--json") && i + 1 < argc) jsonOut = argv[++i];
    }

    // The floor: the bare library with the same body and the same kind of client.
    httplib::Server bare;
    bare.set_tcp_nodelay(true);
    const std::string fixed = json{{"camera", kCamera}, {"done", "stop"}}.dump();
    bare.Post("/api/stop", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(fixed, "application/json");
    });
    const int barePort = bare.bind_to_any_port("127.0.0.1");
    std::thread bareThread([&] { bare.listen_after_bind(); });

    ptzweb_test::Program panel({});
    if (panel.port() <= 0) {
        std::fprintf(stderr, "ptzweb_bench: ptzweb did not start: %s\n", panel.output().c_str());
        bare.stop();
        bareThread.join();
        return 1;
    }

    json out = json::object();
    std::printf("%-34s %10s %10s\n", "ms (p50 / p99)", "p50", "p99");
    auto row = [&](const std::string& name, const std::vector<double>& ms) {
        const Figures f = Percentiles(ms);
        std::printf("%-34s %10.3f %10.3f\n", name.c_str(), f.p50, f.p99);
        out[name] = {{"p50Ms", f.p50}, {"p99Ms", f.p99}, {"samples", ms.size()}};
    };
    {
        auto client = KeptAlive(barePort);
        Control(*client, "/api/stop", R"({"camera":3})", 50);  // warm up
        row("bare HTTP library (floor)", Control(*client, "/api/stop", R"({"camera":3})", requests));
    }
    for (int viewers : {0, 4, 64}) {
        ptzweb_test::OpenStreams pictures(panel.port(), "/live.mjpg", viewers);
        ptzweb_test::OpenStreams events(panel.port(), "/api/events", viewers);
        for (auto end = Clock::now() + std::chrono::seconds(20);
             Clock::now() < end && (pictures.Answered() < viewers || events.Answered() < viewers);)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto client = KeptAlive(panel.port());
        Control(*client, "/api/stop", R"({"camera":3})", 50);
        const std::string n = std::to_string(viewers) + " viewer" + (viewers == 1 ? "" : "s");
        row("control, " + n, Control(*client, "/api/stop", R"({"camera":3})", requests));
        row("key press to wire, " + n, PressToWire(*client, std::max(20, requests / 5)));
    }
    bare.stop();
    bareThread.join();
    if (!jsonOut.empty()) std::ofstream(jsonOut) << out.dump(2) << "\n";
    return 0;
}
