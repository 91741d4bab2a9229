// The ptzweb API: the real program and shared library on its simulated fleet, asked over HTTP as
// a client would; the simulated cameras' state and wire record show what the calls did.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ptzlink/tools/ptzweb/tests/PtzwebProgram.h"

namespace {

using nlohmann::json;
using ptzweb_test::Program;
using Clock = std::chrono::steady_clock;

// Drives the panel through its HTTP interface and checks the effect on the simulated cameras
// rather than trusting the answer alone. The API tests share one running program, so camera
// positions, selection and frame counts carry over from one test to the next; a test therefore
// sets or reads its starting state first. Commands go out through Post, and WaitSim then polls
// /api/sim until the camera shows the result or a deadline passes. The source, positions and token
// tests start a program of their own, because they need other command line options.
struct Answer {
    int status = 0;
    json body;
};

class PtzwebApiTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        program_ = new Program({});
        ASSERT_GT(program_->port(), 0) << program_->output();
    }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }

    // Each call gets a client of its own, so a state query can run from another thread or from
    // inside a stream's callback while that stream's connection is in use.
    static httplib::Client Client() {
        httplib::Client client("127.0.0.1", program_->port());
        client.set_read_timeout(60, 0);
        return client;
    }
    // A request that gets no answer returns status 0, which matches no expected status. Parsing is
    // told not to throw, so a body that is not JSON, such as an HTML page, becomes a discarded
    // value instead of ending the test with an exception.
    static Answer Get(const std::string& path, const httplib::Headers& headers = {}) {
        auto result = Client().Get(path.c_str(), headers);
        if (!result) return {};
        return {result->status, json::parse(result->body, nullptr, false)};
    }
    static Answer Post(const std::string& path, const std::string& body, const httplib::Headers& headers = {},
                       const char* type = "application/json") {
        auto result = Client().Post(path.c_str(), headers, body, type);
        if (!result) return {};
        return {result->status, json::parse(result->body, nullptr, false)};
    }
    static json Sim(int camera) { return Get("/api/sim").body["cameras"][camera]; }
    // Waits until `done` holds for the simulated camera's state.
    static json WaitSim(int camera, const std::function<bool(const json&)>& done) {
        const auto end = Clock::now() + std::chrono::seconds(20);
        json s = Sim(camera);
        while (!done(s) && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            s = Sim(camera);
        }
        return s;
    }
    // Returns the frames numbered `count` and up, counting from the first one the camera ever
    // received. The state carries the running total but only the latest frames: with a total of 50
    // and 40 kept, frames[0] is number 10, so a count of 47 returns indexes 37 to 39. Frames that
    // have already dropped out of the kept list are missing from the result, so the count should
    // be taken shortly before the action.
    static std::vector<std::string> WireSince(int camera, std::size_t count) {
        std::vector<std::string> out;
        const json s = Sim(camera);
        const std::size_t total = s["frameCount"], kept = s["frames"].size();
        for (std::size_t i = 0; i < kept; ++i)
            if (total - kept + i >= count) out.push_back(s["frames"][i]["hex"]);
        return out;
    }

    static Program* program_;
};

Program* PtzwebApiTest::program_ = nullptr;

TEST_F(PtzwebApiTest, ListsTheFleetAndTellsOneCamerasPosition) {
    // The drivers finish their initialisation after the server has started: the last camera of the
    // fleet may still be on its way on a loaded machine.
    Answer list = Get("/api/cameras");
    const auto end = Clock::now() + std::chrono::seconds(20);
    // An empty list counts as ready, so it is the size check below that catches a missing fleet.
    auto allReady = [&] {
        for (const json& c : list.body["cameras"])
            if (c["state"] != "ready") return false;
        return true;
    };
    while (!allReady() && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        list = Get("/api/cameras");
    }
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body["cameras"].size(), 5u);
    // Type number and driver name in slot order. The position in this list is the camera number,
    // from 0; slots count from 1, so camera 2, the Pelco-D dome, sits in slot 3.
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "Canon VC-C"}, {1, "VISCA"}, {10, "Pelco-D"}, {4, "XOR frame"}, {1, "VISCA"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const json& c = list.body["cameras"][i];
        EXPECT_EQ(c["camera"], i);
        EXPECT_EQ(c["slot"], i + 1);
        EXPECT_EQ(c["type"], expected[i].first);
        EXPECT_EQ(c["driver"], expected[i].second);
        EXPECT_EQ(c["state"], "ready");
    }
    Answer one = Get("/api/cameras/0");
    ASSERT_EQ(one.status, 200);
    // Two separate requests are compared here, which works because nothing moves camera 0 in
    // between.
    const json s = Sim(0);
    EXPECT_EQ(one.body["position"]["pan"], s["pan"]);
    EXPECT_EQ(one.body["position"]["tilt"], s["tilt"]);
    EXPECT_EQ(one.body["power"], true);
    // A dome reports nothing, and asking must not store a preset on it.
    const std::size_t before = Sim(2)["frameCount"];
    Answer dome = Get("/api/cameras/2");
    EXPECT_EQ(dome.body["position"], nullptr);
    // An equal count means that the query put no frame at all on the dome's wire, not just no
    // preset.
    EXPECT_EQ(Sim(2)["frameCount"], before);
}

// A 200 does not yet mean that the camera has acted, so every command is followed by a wait for
// its effect. The directions read as signs: right, up and zooming in are 1, left and down are -1,
// and 0 is standing still.
TEST_F(PtzwebApiTest, MovesStopsZoomsAndGoesPlacesOnTheSimulatedCameras) {
    // Move and stop (the stop waits until the move runs, so that it is not posted while the start
    // is still being carried out).
    const int pan = Sim(0)["pan"];
    ASSERT_EQ(Post("/api/move", R"({"camera":0,"direction":"right"})").status, 200);
    EXPECT_EQ(WaitSim(0, [](const json& s) { return s["panDirection"] == 1; })["panDirection"], 1);
    // The direction changes as soon as the move starts; this pause gives the pan time to grow,
    // which the comparison with the starting value needs.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(Post("/api/stop", R"({"camera":0})").status, 200);
    json s = WaitSim(0, [](const json& s) { return s["panDirection"] == 0; });
    EXPECT_EQ(s["panDirection"], 0);
    EXPECT_GT(s["pan"].get<int>(), pan);

    // The selected camera is the default one.
    ASSERT_EQ(Post("/api/select", R"({"camera":3})").status, 200);
    EXPECT_EQ(Get("/api/cameras").body["selected"], 3);
    // Neither this move nor the stop after it names a camera, so both must reach camera 3,
    // selected above.
    ASSERT_EQ(Post("/api/move", R"({"direction":"up"})").status, 200);
    EXPECT_EQ(WaitSim(3, [](const json& s) { return s["tiltDirection"] == 1; })["tiltDirection"], 1);
    ASSERT_EQ(Post("/api/stop", "{}").status, 200);
    EXPECT_EQ(WaitSim(3, [](const json& s) { return s["tiltDirection"] == 0; })["tiltDirection"], 0);

    ASSERT_EQ(Post("/api/move", R"({"camera":1,"direction":"left","speed":5})").status, 200);
    EXPECT_EQ(WaitSim(1, [](const json& s) { return s["panDirection"] == -1; })["panDirection"], -1);
    ASSERT_EQ(Post("/api/stop", R"({"camera":1})").status, 200);
    EXPECT_EQ(WaitSim(1, [](const json& s) { return s["panDirection"] == 0; })["panDirection"], 0);

    ASSERT_EQ(Post("/api/zoom", R"({"camera":0,"action":"in"})").status, 200);
    EXPECT_EQ(WaitSim(0, [](const json& s) { return s["zoomDirection"] == 1; })["zoomDirection"], 1);
    ASSERT_EQ(Post("/api/zoom", R"({"camera":0,"action":"stop"})").status, 200);
    EXPECT_EQ(WaitSim(0, [](const json& s) { return s["zoomDirection"] == 0; })["zoomDirection"], 0);

    // Gives the next steps a known start: the step must bring the pan above 33000 and the zoom
    // step must bring the zoom above 0.
    ASSERT_EQ(Post("/api/position", R"({"camera":0,"pan":33000,"tilt":32000,"zoom":0})").status, 200);
    s = WaitSim(0, [](const json& s) { return s["pan"] == 33000 && s["tilt"] == 32000; });
    EXPECT_EQ(s["pan"], 33000);
    EXPECT_EQ(s["tilt"], 32000);
    // dx and dy are offsets in the picture, so a positive dx with dy 0 turns to the right only.
    ASSERT_EQ(Post("/api/step", R"({"camera":0,"dx":80,"dy":0})").status, 200);
    s = WaitSim(0, [](const json& s) { return s["pan"] > 33000; });
    EXPECT_GT(s["pan"].get<int>(), 33000);
    ASSERT_EQ(Post("/api/stepzoom", R"({"camera":0,"percent":20})").status, 200);
    s = WaitSim(0, [](const json& s) { return s["zoom"] > 0; });
    EXPECT_GT(s["zoom"].get<int>(), 0);
    // Home is 32768 on both axes, the middle of the 16-bit range. The step has left the pan above
    // 33000, so this wait cannot be met by the state from before the command.
    ASSERT_EQ(Post("/api/home", R"({"camera":0})").status, 200);
    s = WaitSim(0, [](const json& s) { return s["pan"] == 32768 && s["tilt"] == 32768; });
    EXPECT_EQ(s["pan"], 32768);

    // The starting brightness is read rather than assumed. The wait ends on a change either way
    // and the check then asks for a rise, so a change in the wrong direction fails at once instead
    // of after the deadline.
    const int brightness = Sim(1)["brightness"];
    ASSERT_EQ(Post("/api/bright", R"({"camera":1,"direction":"up"})").status, 200);
    EXPECT_GT(
        WaitSim(1, [&](const json& s) { return s["brightness"] != brightness; })["brightness"].get<int>(),
        brightness);
    // Off is awaited before on is sent, so the second wait cannot pass on the old state. The
    // camera is left switched on for the tests that follow.
    ASSERT_EQ(Post("/api/power", R"({"camera":1,"action":"off"})").status, 200);
    EXPECT_EQ(WaitSim(1, [](const json& s) { return s["power"] == false; })["power"], false);
    ASSERT_EQ(Post("/api/power", R"({"camera":1,"action":"on"})").status, 200);
    EXPECT_EQ(WaitSim(1, [](const json& s) { return s["power"] == true; })["power"], true);
}

TEST_F(PtzwebApiTest, PresetsOnTheDomeGoOutAsPelcoDFrames) {
    // Leaves out the frames that initialisation and earlier tests have already sent.
    const std::size_t before = Sim(2)["frameCount"];
    ASSERT_EQ(Post("/api/preset", R"({"camera":2,"action":"store","preset":7})").status, 200);
    ASSERT_EQ(Post("/api/preset", R"({"camera":2,"action":"recall","preset":7})").status, 200);
    WaitSim(2, [&](const json& s) { return s["frameCount"] >= before + 2; });
    // A Pelco-D frame ends in the sum of the bytes after the leading ff, modulo 256. Storing
    // preset 7 at address 1 gives 01+00+03+00+07 = 0b, and recalling it 01+00+07+00+07 = 0f.
    // Comparing the whole list also shows that nothing else was sent and that the order was kept.
    EXPECT_EQ(WireSince(2, before), (std::vector<std::string>{"ff01000300070b", "ff01000700070f"}));
}

// Starts from a settled position, switches tracking on and waits until both axes have grown, since
// pan rises to the right and tilt rises upwards. Face detection has to work on the rendered view
// for this to pass; facesSeen confirms that it was a face that led the camera.
TEST_F(PtzwebApiTest, TrackingTurnsTheCameraTowardsTheFace) {
    // Looking at the scene's centre, zoomed out.
    ASSERT_EQ(Post("/api/position", R"({"camera":0,"pan":32768,"tilt":32768,"zoom":0})").status, 200);
    WaitSim(0, [](const json& s) { return s["pan"] == 32768 && s["tilt"] == 32768 && s["zoom"] == 0; });
    // Read only after all three axes have arrived; a start taken during the approach could make
    // the approach itself look like tracking.
    const json start = Sim(0);
    Answer on = Post("/api/tracking", R"({"camera":0,"on":true})");
    ASSERT_EQ(on.status, 200);
    EXPECT_EQ(on.body["tracking"], true);
    // The scene's face is up and to the right of the view.
    const json s =
        WaitSim(0, [&](const json& s) { return s["pan"] > start["pan"] && s["tilt"] > start["tilt"]; });
    EXPECT_GT(s["pan"].get<int>(), start["pan"].get<int>());
    EXPECT_GT(s["tilt"].get<int>(), start["tilt"].get<int>());
    EXPECT_GT(Get("/api/tracking").body["facesSeen"].get<int>(), 0);
    // Switched off again so that tracking does not steer camera 0 during later tests.
    Answer off = Post("/api/tracking", R"({"on":false})");
    EXPECT_EQ(off.body["tracking"], false);
}

// Each case is one POST with its expected status and exact message, so rewording a message in the
// server means changing it here too.
TEST_F(PtzwebApiTest, RefusesBadRequestsWithStatusAndMessage) {
    struct Case {
        const char* what;
        const char* path;
        std::string body;
        // Lets a case set what a browser would send, such as Origin or Sec-Fetch-Site. A Host
        // given here goes out in place of the client's own.
        httplib::Headers headers;
        const char* type;
        int status;
        std::string error;
    };
    const httplib::Headers none;
    // Range cases sit just past the limit: speed 64 against 63, x 352 against 351, zoom 2143
    // against 2142, dx 177 against 176. The statuses separate the reasons: 400 for a malformed
    // value or something the camera cannot do, 404 for a camera, position or endpoint that does
    // not exist, 409 for a sound request that the camera's present state rules out, 415 for a body
    // not declared as JSON and 403 for a foreign origin or host.
    const std::vector<Case> cases = {
        {"no such camera", "/api/stop", R"({"camera":9})", none, "application/json", 404,
         "no camera 9: the configuration names 5 cameras"},
        {"negative camera", "/api/move", R"({"camera":-1,"direction":"up"})", none, "application/json", 404,
         "no camera -1: the configuration names 5 cameras"},
        {"camera not a number", "/api/home", R"({"camera":"0"})", none, "application/json", 400,
         "camera: expected a camera number"},
        {"speed too high", "/api/move", R"({"direction":"left","speed":64})", none, "application/json", 400,
         "speed: expected a whole number from 1 to 63"},
        {"speed not whole", "/api/move", R"({"direction":"left","speed":2.5})", none, "application/json", 400,
         "speed: expected a whole number from 1 to 63"},
        {"no direction", "/api/move", R"({"camera":0})", none, "application/json", 400,
         "direction: expected one of up, down, left, right, up-left, up-right, down-left, down-right"},
        {"diagonal on a one-axis camera", "/api/move", R"({"camera":0,"direction":"up-left"})", none,
         "application/json", 400, "move: camera 0 turns one axis at a time; it has no diagonal moves"},
        {"centre beyond the picture", "/api/centre", R"({"camera":0,"x":352,"y":0})", none,
         "application/json", 400, "x: expected a whole number from 0 to 351"},
        {"centre on a camera that cannot step", "/api/centre", R"({"camera":3,"x":10,"y":10})", none,
         "application/json", 400, "centre: camera 3 cannot turn by a picture offset"},
        {"zoom beyond the family's range", "/api/zoomto", R"({"camera":0,"zoom":2143})", none,
         "application/json", 400, "zoom: expected a whole number from 0 to 2142"},
        {"absolute zoom on the dome", "/api/zoomto", R"({"camera":2,"zoom":0})", none, "application/json",
         400, "zoomto: camera 2 reports no zoom position; use the zoom buttons"},
        {"position without a name", "/api/positions/store", R"({"camera":3,"name":""})", none,
         "application/json", 400, "name: expected 1 to 40 characters"},
        {"no such position", "/api/positions/recall", R"({"camera":3,"name":"nowhere"})", none,
         "application/json", 404, "no position named 'nowhere' on camera 3"},
        {"tracking a camera without a picture", "/api/tracking", R"({"camera":3,"on":true})", none,
         "application/json", 409, "tracking: camera 3 has no picture to find a face in"},
        {"step beyond the picture", "/api/step", R"({"dx":177,"dy":0})", none, "application/json", 400,
         "dx: expected a whole number from -176 to 176"},
        {"zoom beyond 16 bits", "/api/position", R"({"camera":0,"pan":1,"tilt":1,"zoom":65536})", none,
         "application/json", 400, "zoom: expected a whole number from 0 to 65535"},
        {"preset out of range", "/api/preset", R"({"camera":2,"action":"store","preset":0})", none,
         "application/json", 400, "preset: expected a whole number from 1 to 20"},
        {"preset on a camera without", "/api/preset", R"({"camera":0,"action":"store","preset":1})", none,
         "application/json", 400, "preset: camera 0 has no presets; it goes to positions (/api/position)"},
        {"position on the dome", "/api/position", R"({"camera":2,"pan":1,"tilt":1,"zoom":1})", none,
         "application/json", 400, "position: camera 2 is a Pelco-D dome; it has presets (/api/preset)"},
        {"tracking without on", "/api/tracking", R"({"camera":0})", none, "application/json", 400,
         "on: expected true or false"},
        {"unknown field", "/api/stop", R"({"camera":0,"sped":3})", none, "application/json", 400,
         "unknown field 'sped'"},
        {"hold by no page", "/api/move", R"({"direction":"up","hold":"nobody"})", none, "application/json",
         400, "hold: no page connection with that name"},
        {"malformed JSON", "/api/stop", R"({"camera":)", none, "application/json", 400, "malformed JSON"},
        {"JSON but no object", "/api/stop", "[0]", none, "application/json", 400, "expected a JSON object"},
        {"not JSON", "/api/stop", "camera=0", none, "application/x-www-form-urlencoded", 415,
         "expected a JSON body (Content-Type: application/json)"},
        {"another origin",
         "/api/stop",
         "{}",
         {{"Origin", "http://elsewhere.example"}},
         "application/json",
         403,
         "cross-origin request refused"},
        {"another site by fetch metadata",
         "/api/stop",
         "{}",
         {{"Sec-Fetch-Site", "cross-site"}},
         "application/json",
         403,
         "cross-origin request refused"},
        {"a name that is not ours (DNS rebinding)",
         "/api/stop",
         "{}",
         {{"Host", "elsewhere.example"}},
         "application/json",
         403,
         "this server answers only to its loopback address"},
        {"no such endpoint", "/api/teleport", "{}", none, "application/json", 404,
         "no such page or endpoint: POST /api/teleport"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure; the checks do not stop the loop, so one run reports every
        // case that fails.
        SCOPED_TRACE(c.what);
        Answer a = Post(c.path, c.body, c.headers, c.type);
        EXPECT_EQ(a.status, c.status);
        // An answer without an error field compares as an empty string and fails the check instead
        // of throwing.
        EXPECT_EQ(a.body.value("error", ""), c.error);
    }
    // The page's own origin passes.
    EXPECT_EQ(
        Post("/api/stop", "{}", {{"Origin", "http://127.0.0.1:" + std::to_string(program_->port())}}).status,
        200);
}

TEST_F(PtzwebApiTest, ServesOnlyThePageFromMemory) {
    auto client = Client();
    for (const char* path : {"/", "/app.js", "/style.css"}) {
        auto r = client.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 200) << path;
    }
    // Tries plain and percent-encoded parent folders, the configuration file by name, a climb out
    // of a page's path, and a file name hidden in the query.
    for (const char* path : {"/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/VN/Vireon.ini",
                             "/index.html/../VN/Vireon.ini", "/app.js?../../etc/passwd#"}) {
        auto r = client.Get(path);
        ASSERT_TRUE(r) << path;
        // Here everything after '?' is a query and /app.js is a real page, so a 200 is allowed;
        // only the content is checked, for the "root:" entry of a password file.
        if (std::string(path).rfind("/app.js", 0) == 0) {
            EXPECT_EQ(r->body.find("root:"), std::string::npos) << path;
        } else {
            EXPECT_EQ(r->status, 404) << path;
        }
    }
}

// Two threads play the two sides. The page thread opens the event stream and passes on the session
// name; the main thread starts a move held under that name; the page thread sees the camera turn
// and drops the stream. The server then has to stop the cameras by itself, as no stop is posted.
TEST_F(PtzwebApiTest, APageThatGoesAwayWhileHoldingAMoveStopsEveryCamera) {
    // The page's event stream names its connection; a move held under that name outlives no page.
    std::promise<std::string> named;
    std::thread page([&] {
        auto client = Client();
        std::string text;
        bool told = false;
        client.Get("/api/events", [&](const char* data, std::size_t length) {
            text.append(data, length);
            // Data may arrive cut at any point, so it is gathered in text and searched again until
            // the closing quote is there too.
            const auto at = text.find("\"session\":\"");
            if (at == std::string::npos || text.find('"', at + 11) == std::string::npos) return true;
            // The searched key is 11 characters long, so the name starts at at + 11 and runs to
            // the next quote. With the key at 0 and the closing quote at 13, the name is the 2
            // characters from 11.
            named.set_value(text.substr(at + 11, text.find('"', at + 11) - at - 11));
            told = true;
            // Holds the connection until the move runs, then drops it.
            WaitSim(0, [](const json& s) { return s["panDirection"] == -1; });
            // Returning false aborts the request, and this is the page going away.
            return false;
        });
        // If the stream ended without a name, an empty one still releases the main thread, which
        // would otherwise wait on the future for good.
        if (!told) named.set_value("");
    });
    const std::string session = named.get_future().get();
    // Taken before the move. The move concerns camera 0 only, so frames that camera 3 receives
    // after this point come from the stop of every camera.
    const std::size_t headBefore = Sim(3)["frameCount"];
    const int status =
        Post("/api/move", json{{"camera", 0}, {"direction", "left"}, {"hold", session}}.dump()).status;
    // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
    // that is still joinable ends the whole test program.
    page.join();
    ASSERT_FALSE(session.empty());
    ASSERT_EQ(status, 200);
    EXPECT_EQ(WaitSim(0, [](const json& s) { return s["panDirection"] == 0; })["panDirection"], 0);
    // Every camera is stopped, in slot order: the XOR head, last, gets its stops (one per axis,
    // the tilt's last), and nothing of it is left to arrive during a later test.
    WaitSim(3, [&](const json& s) { return s["frameCount"] > headBefore; });
    EXPECT_TRUE([&] {
        // Looks at the newest frame on each round, because the first new frame is not yet the last
        // of the stops; after 20 seconds it gives up and the check fails.
        for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            const std::vector<std::string> wire = WireSince(3, headBefore);
            if (!wire.empty() && wire.back() == "010014000015") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }());
}

TEST_F(PtzwebApiTest, ScanFindsTheFleetAgain) {
    Answer scan = Post("/api/scan", "{}");
    ASSERT_EQ(scan.status, 200) << scan.body.dump();
    EXPECT_EQ(scan.body["found"], 5);
    Answer list = Get("/api/cameras");
    ASSERT_EQ(list.body["cameras"].size(), 5u);
    // The dome is found at index 2 again, so the scan has kept the order of the fleet and the
    // camera numbers stay valid.
    EXPECT_EQ(list.body["cameras"][2]["type"], 10);
    // The cameras answer again once the library has opened them anew.
    ASSERT_EQ(Post("/api/move", R"({"camera":3,"direction":"down"})").status, 200);
    // A move that reaches the simulated head shows that the connection works again, which the
    // camera list alone would not prove.
    EXPECT_EQ(WaitSim(3, [](const json& s) { return s["tiltDirection"] == -1; })["tiltDirection"], -1);
    ASSERT_EQ(Post("/api/stop", R"({"camera":3})").status, 200);
    EXPECT_EQ(WaitSim(3, [](const json& s) { return s["tiltDirection"] == 0; })["tiltDirection"], 0);
}

TEST(PtzwebSourceTest, ACameraWithoutItsOwnViewShowsTheCaptureSource) {
    // A folder with one red picture; the dome renders no view of its own, so it shows the source.
    const std::string folder =
        std::filesystem::temp_directory_path() / ("ptzweb-source-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> red(320 * 240 * 3);
    // Three bytes per pixel, all zero at first; setting every third one to 230 gives a pure red of
    // 230, 0, 0.
    for (std::size_t i = 0; i < red.size(); i += 3) red[i] = 230;
    ASSERT_TRUE(stbi_write_png((folder + "/red.png").c_str(), 320, 240, 3, red.data(), 320 * 3));
    Program program({"--source", folder});
    ASSERT_GT(program.port(), 0) << program.output();
    httplib::Client client("127.0.0.1", program.port());
    client.set_read_timeout(60, 0);
    // Selected before the stream is opened, so that the picture comes from the dome and not from a
    // camera with a simulated view.
    ASSERT_EQ(client.Post("/api/select", R"({"camera":2})", "application/json")->status, 200);
    std::string stream;
    std::vector<uint8_t> jpeg;
    client.Get("/live.mjpg", [&](const char* data, std::size_t length) {
        stream.append(data, length);
        // ff d8 opens a JPEG and ff d9 closes it. Data is gathered until both are there, and the
        // copy runs 2 bytes past the end position so that it includes the closing marker.
        const auto start = stream.find("\xff\xd8"), end = stream.find("\xff\xd9", start + 2);
        if (start == std::string::npos || end == std::string::npos) return true;
        jpeg.assign(stream.begin() + start, stream.begin() + end + 2);
        return false;
    });
    std::filesystem::remove_all(folder);
    int width = 0, height = 0, channels = 0;
    // The last argument asks for 3 channels whatever the JPEG holds, which the pixel arithmetic
    // below relies on.
    unsigned char* picture =
        stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height, &channels, 3);
    ASSERT_TRUE(picture);
    // The source is 320 by 240, so these sizes show that the stream has its own fixed size and
    // fits the source to it.
    ASSERT_EQ(width, 352);
    ASSERT_EQ(height, 288);
    // Row 250, column 40: (250 * 352 + 40) * 3 = 264120 bytes into the picture.
    const unsigned char* p = picture + (250 * 352 + 40) * 3;  // away from the marks
    // Wide limits around 230, 0, 0, because scaling and JPEG compression shift the colours a
    // little.
    EXPECT_GT(p[0], 180);
    EXPECT_LT(p[1], 60);
    EXPECT_LT(p[2], 60);
    stbi_image_free(picture);
}

TEST(PtzwebPositionsTest, AFileThatIsNoStoreIsLeftAsItIsAndChangesAreRefused) {
    const std::string file =
        std::filesystem::temp_directory_path() / ("ptzweb-positions-" + std::to_string(getpid()) + ".json");
    // Valid JSON of nearly the right shape, but with a number where a position's name belongs, so
    // it is the content that is refused and not the syntax.
    const std::string text =
        "{\"format\": 1, \"cameras\": {\"slot 4 type 4\": {\"positions\": [{\"name\": 7}]}}}\n";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the program starts.
    std::ofstream(file) << text;
    {
        Program program({"--positions", file});
        ASSERT_GT(program.port(), 0) << program.output();
        httplib::Client client("127.0.0.1", program.port());
        auto stored =
            client.Post("/api/positions/store", R"({"camera":3,"name":"Door"})", "application/json");
        ASSERT_TRUE(stored);
        // The program starts in spite of the bad file and fails only the change, with 500, since
        // the request itself is in order.
        EXPECT_EQ(stored->status, 500);
        EXPECT_NE(stored->body.find("is not a file of named positions"), std::string::npos) << stored->body;
    }
    std::ifstream in(file);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared only after the block above has destroyed the program, so a write during its
    // shutdown would show as well.
    EXPECT_EQ(after, text);
    std::filesystem::remove(file);
}

TEST(PtzwebTokenTest, BeyondTheLoopbackATokenIsNeeded) {
    Program open({"--listen", "0.0.0.0"});
    // The address can be bound, but it reaches other machines, so the program has to end by itself
    // with its usage code before serving anything.
    EXPECT_EQ(open.Wait(), 2);
    EXPECT_NE(open.output().find("give a token"), std::string::npos) << open.output();
}

TEST(PtzwebTokenTest, WithATokenEveryRequestMustCarryIt) {
    Program program({"--token", "s3cret-token"});
    ASSERT_GT(program.port(), 0) << program.output();
    httplib::Client client("127.0.0.1", program.port());
    client.set_read_timeout(60, 0);
    auto missing = client.Post("/api/stop", "{}", "application/json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 401);
    EXPECT_EQ(json::parse(missing->body)["error"], "missing or wrong token");
    // Differs from the right token only in the case of its last letter, so a comparison that
    // ignores case or stops early would let it through.
    auto wrong =
        client.Post("/api/stop", {{"Authorization", "Bearer s3cret-tokeN"}}, "{}", "application/json");
    EXPECT_EQ(wrong->status, 401);
    // Reading is guarded too, not only the calls that move a camera.
    EXPECT_EQ(client.Get("/api/cameras")->status, 401);
    auto right =
        client.Post("/api/stop", {{"Authorization", "Bearer s3cret-token"}}, "{}", "application/json");
    EXPECT_EQ(right->status, 200);
    EXPECT_EQ(client.Get("/api/cameras", {{"Authorization", "Bearer s3cret-token"}})->status, 200);
    // The page itself is no secret: it asks for the token.
    EXPECT_EQ(client.Get("/")->status, 200);
}

}  // namespace
