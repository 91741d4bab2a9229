// ptzweb: a web panel for the cameras that the Ptzlink library drives. It serves one page with
// the camera list, a direction pad, zoom, presets, tracking and the live picture, and the JSON API
// the page uses. Like ptzctl it works in a folder whose VN/Vireon.ini configures the cameras;
// --simulate starts the simulated cameras of the showcase instead.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include "ptzlink/tools/frames/FrameSource.h"
#include "ptzlink/tools/ptzctl/ExitCode.h"
#include "ptzlink/tools/ptzweb/CameraDesk.h"
#include "ptzlink/tools/ptzweb/FacePicture.h"
#include "ptzlink/tools/ptzweb/LivePicture.h"
#include "ptzlink/tools/ptzweb/NamedPositions.h"
#include "ptzlink/tools/ptzweb/SimulatedFleet.h"
#include "ptzlink/tools/ptzweb/WebServer.h"

namespace {

// Builds the panel from the command line and takes it down again. main checks the arguments and
// makes the given paths absolute before it enters the working folder, then blocks the ending
// signals before it creates the fleet, the desk, the picture and the server, in that order. The
// server is bound first and then refused if it reaches other machines without a token; otherwise
// it serves until a waiter thread receives a signal. A failure after parsing prints one line to
// stderr through Fail, whose return value becomes the exit code.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "ptzweb: %s\n", message.c_str());
    return code;
}

// Trailing carriage returns, blanks and tabs are cut, so a file with CRLF line ends gives the same
// token. An empty or unreadable file sets *ok to false, but a blank first line leaves it true with
// an empty result, which is why main checks both.
std::string FirstLine(const std::string& path, bool* ok) {
    std::ifstream in(path);
    std::string line;
    *ok = static_cast<bool>(std::getline(in, line));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serve a web page that steers and shows the cameras of the Ptzlink library", "ptzweb"};
    std::string folder, tokenFile, positionsFile;
    std::vector<std::string> sourceArgs;
    bool simulate = false;
    int fps = 15;
    ptzweb::ServerOptions options;
    app.add_option("-C,--folder", folder, "working folder holding VN/Vireon.ini (default: the current one)");
    app.add_option("--listen", options.listen, "address to listen on (default 127.0.0.1, this machine only)");
    app.add_option("--port", options.port, "port (default 8080; 0 picks a free one)")
        ->check(CLI::Range(0, 65535));
    // Kept so that --token-file can exclude it: giving both is a usage error.
    auto* token = app.add_option("--token", options.token,
                                 "token that requests must carry (needed beyond the loopback)");
    app.add_option("--token-file", tokenFile, "read the token from the first line of this file")
        ->excludes(token);
    app.add_option("--source", sourceArgs,
                   "live picture: a video file, a folder of pictures or /dev/video<N>; N=SOURCE gives camera "
                   "N its own (repeatable); one without N= is the picture of every other camera");
    app.add_option("--positions", positionsFile,
                   "file of the named positions (default: ptzweb-positions.json in the working folder)");
    app.add_option("--fps", fps, "frames per second of the live picture (default 15)")
        ->check(CLI::Range(1, 60));
    app.add_flag("--simulate", simulate,
                 "start simulated cameras (Canon, VISCA, Pelco-D, XOR head) with a scene to look at");
    // The server's own deadlines, hidden: tests shorten them to see them act without waiting long.
    int requestMs = static_cast<int>(options.limits.requestTime.count());
    int idleMs = static_cast<int>(options.limits.idleTime.count());
    // The lease and the ticket life are parsed straight into options. The request and idle times
    // are durations there, so they go through the two ints above and are written back after
    // parsing. Zero is refused, and the upper end is one day.
    for (auto [name, value, help] :
         {std::tuple{"--request-time-ms", &requestMs, "time for a request's head and body"},
          std::tuple{"--idle-time-ms", &idleMs, "time a kept-alive connection may stay idle"},
          std::tuple{"--hold-lease-ms", &options.holdLeaseMs, "time a held move lasts unheard from"},
          std::tuple{"--ticket-life-ms", &options.ticketLifeMs, "time a picture ticket is good for"}})
        app.add_option(name, *value, help)->check(CLI::Range(1, 86400000))->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help also arrives as a ParseError, with exit code 0; the parser's other codes are
        // folded into kExitUsage.
        return app.exit(e) == 0 ? ptzctl::kExitOk : ptzctl::kExitUsage;
    }
    options.limits.requestTime = std::chrono::milliseconds(requestMs);
    options.limits.idleTime = std::chrono::milliseconds(idleMs);
    if (!tokenFile.empty()) {
        bool ok = false;
        options.token = FirstLine(tokenFile, &ok);
        if (!ok || options.token.empty()) return Fail(ptzctl::kExitUsage, "no token in " + tokenFile);
    }
    std::map<int, std::string> sources;  // camera -> source; -1: every camera without its own
    for (std::string source : sourceArgs) {
        int camera = -1;
        const std::size_t equals = source.find('=');
        // Only one or two digits before the first '=' make a camera number: "2=/dev/video0" is
        // camera 2, while "cam=1.mp4" and "123=x" stay whole as paths under -1.
        if (equals != std::string::npos && equals > 0 && equals <= 2 &&
            source.find_first_not_of("0123456789") == equals) {
            camera = std::stoi(source.substr(0, equals));
            source = source.substr(equals + 1);
        }
        std::error_code ec;
        // Resolved here because the chdir below would otherwise change what a relative path means.
        if (!source.empty() && source[0] != '/') source = std::filesystem::absolute(source, ec).string();
        if (!frames::FrameSourceExists(source)) return Fail(ptzctl::kExitUsage, "no frames in " + source);
        if (!sources.emplace(camera, source).second)
            return Fail(ptzctl::kExitUsage,
                        "--source names the picture of camera " + std::to_string(camera) + " twice");
    }
    if (!positionsFile.empty()) {
        std::error_code ec;
        positionsFile = std::filesystem::absolute(positionsFile, ec).string();
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        return Fail(ptzctl::kExitUsage, "cannot enter the folder " + folder);

    // Signals end the server from one thread of their own.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask, so it has to be set before any are started: a thread with
    // SIGTERM unblocked could take the signal and end the process before sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ptzweb::SimulatedFleet> fleet;
    if (simulate) {
        fleet = std::make_unique<ptzweb::SimulatedFleet>(ptzweb::FacePicture());
        std::string message;
        if (!fleet->Started(&message)) return Fail(ptzctl::kExitNoCamera, message);
        options.simulator = [&fleet] { return fleet->Describe(40); };
    }
    ptzweb::CameraDesk desk;
    std::string message;
    if (!desk.Open(&message)) return Fail(ptzctl::kExitNoConfig, message);

    ptzweb::NamedPositions positions;
    std::string positionsProblem;
    // The default name is relative and so lands in the folder entered above. A problem does not
    // end the program; it is reported once the server is bound.
    positions.Load(positionsFile.empty() ? "ptzweb-positions.json" : positionsFile, &positionsProblem);
    options.positions = &positions;

    std::mutex sourceMutex;
    std::map<int, std::unique_ptr<frames::FrameSource>> frameSources;
    for (const auto& [camera, source] : sources)
        frameSources[camera] = std::make_unique<frames::FrameSource>(source, true);
    auto hasPicture = [&](int camera) {
        return (fleet && fleet->HasPicture(camera)) || frameSources.count(camera) > 0 ||
               frameSources.count(-1) > 0;
    };
    auto provider = [&](int camera, std::vector<uint8_t>& frame, std::vector<std::string>& caption) {
        caption.push_back("camera " + std::to_string(camera));
        // A simulated view wins over a --source, and only it adds the position line to the
        // caption.
        if (fleet && fleet->Render(camera, frame)) {
            int pan = 0, tilt = 0, zoom = 0;
            fleet->Position(camera, &pan, &tilt, &zoom);
            caption.push_back("pan " + std::to_string(pan) + "  tilt " + std::to_string(tilt) + "  zoom " +
                              std::to_string(zoom));
            return true;
        }
        // Next advances a source, and the one under -1 may serve several cameras, so calls take
        // turns.
        std::lock_guard<std::mutex> lock(sourceMutex);
        auto it = frameSources.find(camera);
        if (it == frameSources.end()) it = frameSources.find(-1);
        return it != frameSources.end() && it->second->Next(frame);
    };
    ptzweb::LivePicture picture(desk, provider, hasPicture, fps);
    ptzweb::WebServer server(desk, picture, options);
    if (!server.Bind(&message)) return Fail(ptzctl::kExitUsage, message);
    // Decided by the address actually bound, not by how it was written.
    if (!server.BoundToLoopback() && options.token.empty())
        return Fail(ptzctl::kExitUsage,
                    "listening on " + options.listen +
                        " reaches other machines: give a token (--token or --token-file)");
    // A bare IPv6 address needs brackets in a URL: "::1" is printed as "[::1]", while "[::1]" is
    // left as it is.
    const bool v6 = options.listen.find(':') != std::string::npos && options.listen[0] != '[';
    std::printf("ptzweb: %d camera%s, listening on http://%s%s%s:%d/\n", desk.Count(),
                desk.Count() == 1 ? "" : "s", v6 ? "[" : "", options.listen.c_str(), v6 ? "]" : "",
                server.port());
    // With stdout on a pipe the line would otherwise stay in the buffer while Serve blocks.
    std::fflush(stdout);
    if (!positionsProblem.empty())
        std::fprintf(stderr, "ptzweb: %s; named positions cannot be changed\n", positionsProblem.c_str());

    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        server.Stop();
    });
    server.Serve();
    // Ended by something other than a signal: wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // If Serve ended by itself, the SIGTERM just sent releases sigwait, and the waiter calls Stop
    // once more and returns; without it this join would block for good. If a signal ended Serve,
    // the waiter is already past sigwait and the extra one, being blocked, does nothing.
    waiter.join();
    // Tracking works through the desk, so it ends while the desk is still open.
    picture.StopTracking();
    desk.Close();
    return ptzctl::kExitOk;
}
