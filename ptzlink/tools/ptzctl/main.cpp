// ptzctl: steers the pan/tilt/zoom cameras that the Ptzlink library drives, from the command
// line. It works in a folder (the current one unless -C names another) whose VN/Vireon.ini
// configures the cameras, just as an application using the library does.
#include <Ptzlink.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "ptzlink/tools/ptzctl/ExitCode.h"
#include "ptzlink/tools/ptzctl/Interactive.h"
#include "ptzlink/tools/ptzctl/Session.h"
#include "ptzlink/tools/ptzctl/SlotConfig.h"
#include "ptzlink/tools/ptzctl/TrackCommand.h"

namespace {

using namespace ptzctl;

// Shown as the footer of the help text. The numbers are written out by hand, so a change to the
// kExit constants has to be repeated here.
constexpr const char* kExitCodes =
    "Exit codes:\n"
    "  0  done\n"
    "  1  the camera refused or failed the command\n"
    "  2  bad command line\n"
    "  3  no configuration (VN/Vireon.ini missing or without Total): run 'ptzctl scan'\n"
    "  4  no such camera, or it is absent or never became ready\n"
    "  5  the camera's serial port is busy (held by another program)\n"
    "\n"
    "Cameras are numbered from 0 in slot order of the configured slots. The library's\n"
    "configuration is VN/Vireon.ini in the working folder; on this system section [Ports]\n"
    "maps COM<n>=<device> (default /dev/ttyS<n-1>). 'scan' probes the Canon, VISCA and VISCA\n"
    "variant drivers, and the XOR-frame and asterisk-frame drivers too when [Ptzlink]\n"
    "DetectAll=1; [SpeedDome] CameraDevice<n>=10 records a Pelco-D dome without probing.";

// The options that stand before the subcommand. main owns the single instance and the runners keep
// references to it, so they see the values as parsing left them. An empty folder means no change
// of folder.
struct Options {
    std::string folder;
    int camera = 0;
    int waitMs = 10000;
};

// Returns the code it was given, so an error path can report and leave in one statement.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "ptzctl: %s\n", message.c_str());
    return code;
}

// Opens a session on the chosen camera and runs `body` with it.
int WithCamera(const Options& o, const std::function<int(Session&)>& body) {
    // The session is local, so it lasts exactly as long as the body runs. The body is not called
    // when Open fails; the text that Open put in message is printed and its code becomes the exit
    // code.
    Session session(o.waitMs);
    std::string message;
    if (int code = session.Open(o.camera, &message); code != kExitOk) return Fail(code, message);
    return body(session);
}

// The exit code of one forwarded call.
int Outcome(int result, const char* what) {
    // Only a call made without a selected camera gets exit code 4; every other result that is not
    // CAMERA_OK counts as a refusal, exit code 1.
    if (result == CAMERA_OK) return kExitOk;
    if (result == CAMERA_NOT_SELECTED) return Fail(kExitNoCamera, std::string(what) + ": no camera selected");
    return Fail(kExitRefused, std::string(what) + ": the camera refused the command");
}

// Runs a forwarded call; with forMs > 0 waits that long and then runs `stop`.
int Timed(const Options& o, const char* what, const std::function<int()>& call, int forMs,
          const std::function<int()>& stop) {
    // The call, the wait and the stop share one session, so the stop reaches the same camera that
    // was set moving. A refused call skips both the wait and the stop. If the stop itself fails,
    // its code is what the command returns. With forMs at 0 the stop function is not touched,
    // which is why callers may pass nullptr for it.
    return WithCamera(o, [&](Session&) -> int {
        int code = Outcome(call(), what);
        if (code == kExitOk && forMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(forMs));
            code = Outcome(stop(), what);
        }
        return code;
    });
}

void PrintSlots(const SlotConfig& config) {
    const auto slots = config.ConfiguredSlots();
    std::printf("%zu camera%s configured (Total=%d)\n", slots.size(), slots.size() == 1 ? "" : "s",
                config.total);
    for (size_t i = 0; i < slots.size(); ++i) {
        // Slots count from 1 but typeCodes from 0, so slot 2 reads typeCodes[1]. The loop index i
        // is the camera number to give with -c: slots 2, 6 and 9 are cameras 0, 1 and 2.
        const int s = slots[i], type = config.typeCodes[s - 1];
        std::printf("camera %zu  slot %-2d COM%-2d type %-2d %s\n", i, s, s, type, TypeName(type, s));
    }
}

int Scan() {
    // No session is opened here, so a scan works in a folder that has no configuration yet. The
    // result is read back from the file, which means that the list printed is what later commands
    // will find.
    CameraDetect();
    const SlotConfig config = SlotConfig::Load(kConfigPath);
    if (!config.found) return Fail(kExitNoConfig, std::string("the scan could not write ") + kConfigPath);
    PrintSlots(config);
    return kExitOk;
}

// Opening camera 0 also makes the camera count available. Only a missing configuration ends the
// listing; any other failure concerns camera 0 alone and is shown in its row.
int List(const Options& o) {
    Session session(o.waitMs);
    std::string message;
    int code = session.Open(0, &message);
    if (code == kExitNoConfig) return Fail(code, message);
    const int count = session.cameraCount();
    std::printf("%-7s %-5s %-5s %-5s %-15s %s\n", "camera", "slot", "port", "type", "driver", "state");
    for (int i = 0; i < count; ++i) {
        std::string state = "ready";
        // Camera 0 was opened above, so its code and message are still the current ones on the
        // first pass. Each later Select replaces both before they are looked at.
        if (i != 0) code = session.Select(i, &message);
        if (code != kExitOk) {
            // Drops the text up to the first ": " so that the state column holds only the reason:
            // "a: b: c" becomes "b: c". A message without that separator is kept whole.
            state = message.substr(message.find(": ") == std::string::npos ? 0 : message.find(": ") + 2);
        } else {
            state += ", ability " + std::to_string(CameraGetAbility());
        }
        std::printf("%-7d %-5d COM%-2d %-5d %-15s %s\n", i, session.slot(), session.slot(),
                    session.typeCode(), TypeName(session.typeCode(), session.slot()), state.c_str());
    }
    // A camera that is not ready does not change the exit code; the state column carries that
    // information.
    return kExitOk;
}

int GetPos(const Options& o, int preset) {
    return WithCamera(o, [&](Session& session) -> int {
        // pan is both input and output. On a Pelco-D dome it carries the preset number to store
        // into CameraGetPos; on the other cameras the call replaces it with the pan position.
        int pan = preset, tilt = 0;
        unsigned short zoom = 0;
        const int code = Outcome(CameraGetPos(&pan, &tilt, &zoom), "getpos");
        if (code != kExitOk) return code;
        // Type 10 is the Pelco-D dome. It stores a preset instead of reporting a position, so the
        // requested number is printed and not the three variables.
        if (session.typeCode() == 10) {
            std::printf("stored preset %d\n", preset);
        } else {
            std::printf("pan %d tilt %d zoom %u\n", pan, tilt, static_cast<unsigned>(zoom));
        }
        return kExitOk;
    });
}

int PowerStatus(const Options& o) {
    return WithCamera(o, [&](Session& session) -> int {
        // The dome is turned away by its type before the library is asked anything, which gives a
        // more exact message than the general one below.
        if (session.typeCode() == 10)
            return Fail(kExitRefused, "power status: a Pelco-D dome does not report it");
        // CameraStatus has to succeed before the power flag is read; otherwise the command ends
        // with exit code 1 and prints no state.
        if (CameraStatus() != CAMERA_OK)
            return Fail(kExitRefused, "power status: the camera does not report it");
        int on = 0;
        CameraGetPowerStatus(&on);
        std::printf("power %s\n", on ? "on" : "off");
        return kExitOk;
    });
}

// Each Add* function declares one subcommand (or a family of them) and, when the command line
// chooses it, sets `run` to what it does. The values of its options live as long as `app`.
using Runner = std::function<int()>;

// A forwarded call of its own, without options.
void AddSimple(CLI::App& app, const Options& o, Runner& run, const char* name, const char* help,
               _CAMERA_RETURN (*call)()) {
    // Parsing only stores the runner, and main calls it once the folder has been changed. The
    // references o and run belong to main, so capturing them stays valid after this function
    // returns. There is no duration, hence 0 and no stop function.
    app.add_subcommand(name, help)->callback([&o, &run, name, call] {
        run = [&o, name, call] {
            return Timed(
                o, name, [call] { return static_cast<int>(call()); }, 0, nullptr);
        };
    });
}

void AddScan(CLI::App& app, Runner& run) {
    // Takes no Options because a scan opens no session; --camera and --wait have no effect on it.
    auto* scan = app.add_subcommand("scan", "probe every port, write the configuration and show it");
    scan->callback([&run] { run = [] { return Scan(); }; });
}

void AddList(CLI::App& app, const Options& o, Runner& run) {
    auto* list = app.add_subcommand("list", "show the configured cameras with slot, type and state");
    list->callback([&o, &run] { run = [&o] { return List(o); }; });
}

void AddMoves(CLI::App& app, const Options& o, Runner& run) {
    // One direction with its two library calls: plain runs when no speed was given, speed when one
    // was.
    struct Move {
        const char* name;
        const char* help;
        _CAMERA_RETURN (*plain)();
        _CAMERA_RETURN (*speed)(int);
    };
    // Static because the callbacks keep pointers to the entries and use them after this function
    // has returned. "up" names CameraUp in both columns; the pointer type of each column selects
    // the overload with or without a speed.
    static const Move kMoves[] = {{"up", "tilt up", &CameraUp, &CameraUp},
                                  {"down", "tilt down", &CameraDown, &CameraSpeedDown},
                                  {"left", "pan left", &CameraLeft, &CameraSpeedLeft},
                                  {"right", "pan right", &CameraRight, &CameraSpeedRight}};
    struct Values {
        int speed = -1, forMs = 0;
    };
    // The options write straight into this object during parsing, so it must outlive this
    // function; the callbacks hold the shared pointer that keeps it alive. All four directions
    // share it, which works because one command line can choose only one subcommand.
    auto values = std::make_shared<Values>();
    for (const auto& m : kMoves) {
        auto* sub =
            app.add_subcommand(m.name, std::string(m.help) + " until 'stop' (or for --for milliseconds)");
        sub->add_option("--speed", values->speed,
                        "move at this speed (the driver's scale; not every driver has it)");
        sub->add_option("--for", values->forMs, "stop after this many milliseconds");
        const Move* move = &m;
        sub->callback([&o, &run, values, move] {
            run = [&o, values, move] {
                const int speed = values->speed;
                // The default of -1 means that no speed was given. Any value from 0 up goes to the
                // speed form, so --speed 0 is passed on to the driver and does not fall back to
                // the plain move.
                auto call = [&] { return speed >= 0 ? static_cast<int>(move->speed(speed)) : move->plain(); };
                return Timed(o, move->name, call, values->forMs,
                             [] { return static_cast<int>(CameraStop()); });
            };
        });
    }
}

void AddZoom(CLI::App& app, const Options& o, Runner& run) {
    struct Values {
        std::string way;
        int forMs = 0;
    };
    // Holds the parsed direction and duration until the runner needs them, kept alive by the
    // callback's copy of the pointer.
    auto values = std::make_shared<Values>();
    auto* zoom = app.add_subcommand("zoom", "zoom in, out or stop");
    zoom->add_option("direction", values->way, "in, out or stop")
        ->required()
        ->check(CLI::IsMember({"in", "out", "stop"}));
    zoom->add_option("--for", values->forMs, "stop zooming after this many milliseconds");
    zoom->callback([&o, &run, values] {
        run = [&o, values] {
            const std::string& way = values->way;
            auto call = [&] {
                // The membership check on the option lets only three words through, so the last
                // branch can be taken for "stop" without testing it. A new word needs its own
                // branch here.
                return static_cast<int>(way == "in"    ? CameraZoomIn()
                                        : way == "out" ? CameraZoomOut()
                                                       : CameraZoomStop());
            };
            // For "stop" the duration is forced to 0, so 'zoom stop --for 500' sends a single stop
            // and does not wait to send another.
            return Timed(o, "zoom", call, way == "stop" ? 0 : values->forMs,
                         [] { return static_cast<int>(CameraZoomStop()); });
        };
    });
}

void AddStep(CLI::App& app, const Options& o, Runner& run) {
    // first is dx and second is dy. Both are positional, so the order of the add_option calls
    // below is the order on the command line.
    auto values = std::make_shared<std::pair<int, int>>(0, 0);
    auto* step = app.add_subcommand("step", "move by a picture offset in pixels (as face tracking does)");
    step->add_option("dx", values->first, "horizontal offset")->required();
    step->add_option("dy", values->second, "vertical offset")->required();
    step->callback([&o, &run, values] {
        run = [&o, values] {
            return Timed(
                o, "step", [&] { return static_cast<int>(CameraStepMove(values->first, values->second)); }, 0,
                nullptr);
        };
    });
}

void AddStepZoom(CLI::App& app, const Options& o, Runner& run) {
    // The option writes through this pointer's target while parsing, and the runner reads it only
    // later, so both see the same int.
    auto percent = std::make_shared<int>(0);
    auto* stepZoom = app.add_subcommand("stepzoom", "zoom by a percentage of the zoom range");
    stepZoom->add_option("percent", *percent, "signed percentage")->required();
    stepZoom->callback([&o, &run, percent] {
        run = [&o, percent] {
            return Timed(
                o, "stepzoom", [&] { return static_cast<int>(CameraStepZoom(*percent)); }, 0, nullptr);
        };
    });
}

void AddGetPos(CLI::App& app, const Options& o, Runner& run) {
    auto preset = std::make_shared<int>(0);
    auto* getpos = app.add_subcommand("getpos", "print pan, tilt and zoom (Pelco-D: store preset --preset)");
    getpos->add_option("--preset", *preset, "Pelco-D preset to store, 1-20");
    // The pointer is copied into the runner and read when it runs, by which time parsing has
    // filled in the number.
    getpos->callback([&o, &run, preset] { run = [&o, preset] { return GetPos(o, *preset); }; });
}

// A Pelco-D dome has no positions, only presets: "setpos N" recalls preset N there (tilt and
// zoom, when given, are ignored). Every other camera needs all three values.
int SetPos(const Options& o, int pan, std::optional<int> tilt, std::optional<int> zoom) {
    return WithCamera(o, [&](Session& session) -> int {
        const bool dome = session.typeCode() == 10;
        if (!dome && (!tilt || !zoom))
            return Fail(kExitUsage, std::string("setpos: give the ") + (tilt ? "zoom" : "tilt and the zoom") +
                                        " too (a preset number alone is for a Pelco-D dome)");
        const int code = Outcome(CameraSetPos(pan, tilt.value_or(0), zoom.value_or(0)), "setpos");
        if (code == kExitOk && dome) std::printf("recalled preset %d\n", pan);
        return code;
    });
}

void AddSetPos(CLI::App& app, const Options& o, Runner& run) {
    struct Values {
        int pan = 0;
        std::optional<int> tilt, zoom;
    };
    auto values = std::make_shared<Values>();
    auto* setpos = app.add_subcommand(
        "setpos", "move to an absolute position (Pelco-D: 'setpos PRESET' recalls a preset, 1-20)");
    setpos->add_option("pan", values->pan, "pan position, or the preset of a Pelco-D dome")->required();
    setpos->add_option("tilt", values->tilt, "tilt position (not for a Pelco-D dome)");
    setpos->add_option("zoom", values->zoom, "zoom position (not for a Pelco-D dome)");
    setpos->callback([&o, &run, values] {
        run = [&o, values] { return SetPos(o, values->pan, values->tilt, values->zoom); };
    });
}

void AddPower(CLI::App& app, const Options& o, Runner& run) {
    auto way = std::make_shared<std::string>();
    auto* power = app.add_subcommand("power", "switch the power or show it");
    power->add_option("what", *way, "on, off, toggle, status, all-on or all-off")
        ->required()
        ->check(CLI::IsMember({"on", "off", "toggle", "status", "all-on", "all-off"}));
    power->callback([&o, &run, way] {
        run = [&o, way] {
            const std::string& powerWay = *way;
            // Status prints a value, so it has its own function; the other words only succeed or
            // fail and go through Timed.
            if (powerWay == "status") return PowerStatus(o);
            auto call = [&] {
                if (powerWay == "on") return static_cast<int>(CameraPowerOn());
                if (powerWay == "off") return static_cast<int>(CameraPowerOff());
                if (powerWay == "toggle") return static_cast<int>(CameraPowerToggle());
                // Covers both all-on and all-off, the two words left after the tests above. These
                // too run inside a session on the chosen camera, so they fail if that one camera
                // cannot be opened.
                return static_cast<int>(powerWay == "all-on" ? CameraAllPowerOn() : CameraAllPowerOff());
            };
            return Timed(o, "power", call, 0, nullptr);
        };
    });
}

void AddBright(CLI::App& app, const Options& o, Runner& run) {
    auto way = std::make_shared<std::string>();
    auto* bright = app.add_subcommand("bright", "make the picture brighter or darker");
    bright->add_option("direction", *way, "up or down")->required()->check(CLI::IsMember({"up", "down"}));
    bright->callback([&o, &run, way] {
        run = [&o, way] {
            return Timed(
                o, "bright",
                [&] { return static_cast<int>(*way == "up" ? CameraBrightUp() : CameraBrightDown()); }, 0,
                nullptr);
        };
    });
}

void AddInteractive(CLI::App& app, const Options& o, Runner& run) {
    app.add_subcommand("interactive", "steer the camera with the keyboard (arrows, +/-, letters; q quits)")
        ->callback([&o, &run] {
            // The session stays open for the whole dialogue, and the value RunInteractive returns
            // becomes the exit code.
            run = [&o] { return WithCamera(o, [](Session& s) { return RunInteractive(s, stdout); }); };
        });
}

void AddTrack(CLI::App& app, const Options& o, Runner& run) {
    auto track = std::make_shared<TrackOptions>();
    auto* trackCmd =
        app.add_subcommand("track", "follow a face: frames from a video, a picture folder or a webcam");
    trackCmd->add_option("source", track->source, "video file, folder of pictures, or /dev/video<N>")
        ->required();
    trackCmd->add_option("--frames", track->maxFrames, "stop after this many frames (default: all)");
    trackCmd->add_option("--out", track->outFolder, "write annotated frames (PNG) to this folder");
    trackCmd->add_option("--every", track->every, "write every n-th annotated frame (default 1)");
    trackCmd->callback([&o, &run, track] {
        // Paths are taken from where ptzctl was started, before -C changes the folder.
        std::error_code ec;
        // This runs during parsing, while the starting folder is still current. Started in /a with
        // -C /b, the source clip.mkv becomes /a/clip.mkv; a path such as /dev/video0 begins with a
        // slash and stays as it is.
        if (!track->source.empty() && track->source[0] != '/')
            track->source = std::filesystem::absolute(track->source, ec).string();
        if (!track->outFolder.empty() && track->outFolder[0] != '/')
            track->outFolder = std::filesystem::absolute(track->outFolder, ec).string();
        run = [&o, track] {
            // Checked before the session opens, so a mistyped source gives exit code 2 at once
            // instead of first waiting for the camera.
            if (!TrackSourceExists(track->source))
                return Fail(kExitUsage, "track: no frames in " + track->source);
            return WithCamera(o, [&](Session&) { return RunTrack(*track, stdout); });
        };
    });
}

}  // namespace

// Works in three steps whose order matters: parsing fills the options and lets the chosen
// subcommand set run, then the folder changes, then run does the work.
int main(int argc, char** argv) {
    CLI::App app{"Steer the pan/tilt/zoom cameras of the Ptzlink library", "ptzctl"};
    app.footer(kExitCodes);
    // Exactly one subcommand is required. A command line without one fails in parse and ends with
    // exit code 2.
    app.require_subcommand(1);
    Options o;
    app.add_option("-C,--folder", o.folder,
                   "working folder holding VN/Vireon.ini (default: the current one)");
    app.add_option("-c,--camera", o.camera, "camera number, from 0 in slot order (default 0)");
    app.add_option("--wait", o.waitMs, "milliseconds to wait for a camera to become ready (default 10000)");

    // Declared, like o, before the subcommands are added, because their callbacks keep references
    // to both.
    Runner run;
    AddScan(app, run);
    AddList(app, o, run);
    AddMoves(app, o, run);
    AddSimple(app, o, run, "stop", "stop moving", &CameraStop);
    AddZoom(app, o, run);
    AddStep(app, o, run);
    AddStepZoom(app, o, run);
    AddSimple(app, o, run, "home", "go to the home position", &CameraHome);
    AddGetPos(app, o, run);
    AddSetPos(app, o, run);
    AddPower(app, o, run);
    AddBright(app, o, run);
    AddInteractive(app, o, run);
    AddTrack(app, o, run);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help as well. exit prints the help or the error and returns 0 for
        // help, which stays 0; its other numbers are all turned into 2 to fit the documented
        // codes.
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }
    // Has to come before run, because the configuration is looked up relative to the working
    // folder.
    if (!o.folder.empty() && chdir(o.folder.c_str()) != 0)
        return Fail(kExitUsage, "cannot enter the folder " + o.folder);
    // run is empty if no callback has set it, and calling an empty std::function would throw, so
    // that case ends as a usage error.
    return run ? run() : kExitUsage;
}
