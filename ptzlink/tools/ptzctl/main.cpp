// ptzctl: steers the pan/tilt/zoom cameras that the Ptzlink library drives, from the command
// line. It works in a folder (the current one unless -C names another) whose VN/Vireon.ini
// configures the cameras, just as an application using the library does.
#include <Ptzlink.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "ptzlink/tools/ptzctl/ExitCode.h"
#include "ptzlink/tools/ptzctl/Interactive.h"
#include "ptzlink/tools/ptzctl/Session.h"
#include "ptzlink/tools/ptzctl/SlotConfig.h"

namespace {

using namespace ptzctl;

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

struct Options {
    std::string folder;
    int camera = 0;
    int waitMs = 10000;
};

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "ptzctl: %s\n", message.c_str());
    return code;
}

// Opens a session on the chosen camera and runs `body` with it.
int WithCamera(const Options& o, const std::function<int(Session&)>& body) {
    Session session(o.waitMs);
    std::string message;
    if (int code = session.Open(o.camera, &message); code != kExitOk) return Fail(code, message);
    return body(session);
}

// The exit code of one forwarded call.
int Outcome(int result, const char* what) {
    if (result == CAMERA_OK) return kExitOk;
    if (result == CAMERA_NOT_SELECTED) return Fail(kExitNoCamera, std::string(what) + ": no camera selected");
    return Fail(kExitRefused, std::string(what) + ": the camera refused the command");
}

// Runs a forwarded call; with forMs > 0 waits that long and then runs `stop`.
int Timed(const Options& o, const char* what, const std::function<int()>& call, int forMs,
          const std::function<int()>& stop) {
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
        const int s = slots[i], type = config.typeCodes[s - 1];
        std::printf("camera %zu  slot %-2d COM%-2d type %-2d %s\n", i, s, s, type, TypeName(type, s));
    }
}

int Scan() {
    CameraDetect();
    const SlotConfig config = SlotConfig::Load(kConfigPath);
    if (!config.found) return Fail(kExitNoConfig, std::string("the scan could not write ") + kConfigPath);
    PrintSlots(config);
    return kExitOk;
}

int List(const Options& o) {
    Session session(o.waitMs);
    std::string message;
    int code = session.Open(0, &message);
    if (code == kExitNoConfig) return Fail(code, message);
    const int count = session.cameraCount();
    std::printf("%-7s %-5s %-5s %-5s %-15s %s\n", "camera", "slot", "port", "type", "driver", "state");
    for (int i = 0; i < count; ++i) {
        std::string state = "ready";
        if (i != 0) code = session.Select(i, &message);
        if (code != kExitOk) {
            state = message.substr(message.find(": ") == std::string::npos ? 0 : message.find(": ") + 2);
        } else {
            state += ", ability " + std::to_string(CameraGetAbility());
        }
        std::printf("%-7d %-5d COM%-2d %-5d %-15s %s\n", i, session.slot(), session.slot(),
                    session.typeCode(), TypeName(session.typeCode(), session.slot()), state.c_str());
    }
    return kExitOk;
}

int GetPos(const Options& o, int preset) {
    return WithCamera(o, [&](Session& session) -> int {
        int pan = preset, tilt = 0;
        unsigned short zoom = 0;
        const int code = Outcome(CameraGetPos(&pan, &tilt, &zoom), "getpos");
        if (code != kExitOk) return code;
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
        if (session.typeCode() == 10)
            return Fail(kExitRefused, "power status: a Pelco-D dome does not report it");
        if (CameraStatus() != CAMERA_OK)
            return Fail(kExitRefused, "power status: the camera does not report it");
        int on = 0;
        CameraGetPowerStatus(&on);
        std::printf("power %s\n", on ? "on" : "off");
        return kExitOk;
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Steer the pan/tilt/zoom cameras of the Ptzlink library", "ptzctl"};
    app.footer(kExitCodes);
    app.require_subcommand(1);
    Options o;
    app.add_option("-C,--folder", o.folder,
                   "working folder holding VN/Vireon.ini (default: the current one)");
    app.add_option("-c,--camera", o.camera, "camera number, from 0 in slot order (default 0)");
    app.add_option("--wait", o.waitMs, "milliseconds to wait for a camera to become ready (default 10000)");

    std::function<int()> run;
    auto* scan = app.add_subcommand("scan", "probe every port, write the configuration and show it");
    scan->callback([&] { run = [] { return Scan(); }; });
    auto* list = app.add_subcommand("list", "show the configured cameras with slot, type and state");
    list->callback([&] { run = [&] { return List(o); }; });

    struct Move {
        const char* name;
        const char* help;
        _CAMERA_RETURN (*plain)();
        _CAMERA_RETURN (*speed)(int);
    };
    static const Move kMoves[] = {{"up", "tilt up", &CameraUp, &CameraUp},
                                  {"down", "tilt down", &CameraDown, &CameraSpeedDown},
                                  {"left", "pan left", &CameraLeft, &CameraSpeedLeft},
                                  {"right", "pan right", &CameraRight, &CameraSpeedRight}};
    int speed = -1, forMs = 0;
    for (const auto& m : kMoves) {
        auto* sub =
            app.add_subcommand(m.name, std::string(m.help) + " until 'stop' (or for --for milliseconds)");
        sub->add_option("--speed", speed, "move at this speed (the driver's scale; not every driver has it)");
        sub->add_option("--for", forMs, "stop after this many milliseconds");
        const Move* move = &m;
        sub->callback([&, move] {
            run = [&, move] {
                auto call = [&] { return speed >= 0 ? static_cast<int>(move->speed(speed)) : move->plain(); };
                return Timed(o, move->name, call, forMs, [] { return static_cast<int>(CameraStop()); });
            };
        });
    }
    app.add_subcommand("stop", "stop moving")->callback([&] {
        run = [&] {
            return Timed(
                o, "stop", [] { return static_cast<int>(CameraStop()); }, 0, nullptr);
        };
    });
    std::string zoomWay;
    auto* zoom = app.add_subcommand("zoom", "zoom in, out or stop");
    zoom->add_option("direction", zoomWay, "in, out or stop")
        ->required()
        ->check(CLI::IsMember({"in", "out", "stop"}));
    zoom->add_option("--for", forMs, "stop zooming after this many milliseconds");
    zoom->callback([&] {
        run = [&] {
            auto call = [&] {
                return static_cast<int>(zoomWay == "in"    ? CameraZoomIn()
                                        : zoomWay == "out" ? CameraZoomOut()
                                                           : CameraZoomStop());
            };
            return Timed(o, "zoom", call, zoomWay == "stop" ? 0 : forMs,
                         [] { return static_cast<int>(CameraZoomStop()); });
        };
    });
    int dx = 0, dy = 0;
    auto* step = app.add_subcommand("step", "move by a picture offset in pixels (as face tracking does)");
    step->add_option("dx", dx, "horizontal offset")->required();
    step->add_option("dy", dy, "vertical offset")->required();
    step->callback([&] {
        run = [&] {
            return Timed(
                o, "step", [&] { return static_cast<int>(CameraStepMove(dx, dy)); }, 0, nullptr);
        };
    });
    int zoomStep = 0;
    auto* stepZoom = app.add_subcommand("stepzoom", "zoom by a percentage of the zoom range");
    stepZoom->add_option("percent", zoomStep, "signed percentage")->required();
    stepZoom->callback([&] {
        run = [&] {
            return Timed(
                o, "stepzoom", [&] { return static_cast<int>(CameraStepZoom(zoomStep)); }, 0, nullptr);
        };
    });
    app.add_subcommand("home", "go to the home position")->callback([&] {
        run = [&] {
            return Timed(
                o, "home", [] { return static_cast<int>(CameraHome()); }, 0, nullptr);
        };
    });
    int preset = 0;
    auto* getpos = app.add_subcommand("getpos", "print pan, tilt and zoom (Pelco-D: store preset --preset)");
    getpos->add_option("--preset", preset, "Pelco-D preset to store, 1-20");
    getpos->callback([&] { run = [&] { return GetPos(o, preset); }; });
    int pan = 0, tilt = 0, zoomTo = 0;
    auto* setpos = app.add_subcommand("setpos", "move to an absolute position (Pelco-D: recall preset PAN)");
    setpos->add_option("pan", pan, "pan position")->required();
    setpos->add_option("tilt", tilt, "tilt position")->required();
    setpos->add_option("zoom", zoomTo, "zoom position")->required();
    setpos->callback([&] {
        run = [&] {
            return Timed(
                o, "setpos", [&] { return static_cast<int>(CameraSetPos(pan, tilt, zoomTo)); }, 0, nullptr);
        };
    });
    std::string powerWay;
    auto* power = app.add_subcommand("power", "switch the power or show it");
    power->add_option("what", powerWay, "on, off, toggle, status, all-on or all-off")
        ->required()
        ->check(CLI::IsMember({"on", "off", "toggle", "status", "all-on", "all-off"}));
    power->callback([&] {
        run = [&] {
            if (powerWay == "status") return PowerStatus(o);
            auto call = [&] {
                if (powerWay == "on") return static_cast<int>(CameraPowerOn());
                if (powerWay == "off") return static_cast<int>(CameraPowerOff());
                if (powerWay == "toggle") return static_cast<int>(CameraPowerToggle());
                return static_cast<int>(powerWay == "all-on" ? CameraAllPowerOn() : CameraAllPowerOff());
            };
            return Timed(o, "power", call, 0, nullptr);
        };
    });
    std::string brightWay;
    auto* bright = app.add_subcommand("bright", "make the picture brighter or darker");
    bright->add_option("direction", brightWay, "up or down")
        ->required()
        ->check(CLI::IsMember({"up", "down"}));
    bright->callback([&] {
        run = [&] {
            return Timed(
                o, "bright",
                [&] { return static_cast<int>(brightWay == "up" ? CameraBrightUp() : CameraBrightDown()); },
                0, nullptr);
        };
    });
    app.add_subcommand("interactive", "steer the camera with the keyboard (arrows, +/-, letters; q quits)")
        ->callback([&] {
            run = [&] { return WithCamera(o, [](Session& s) { return RunInteractive(s, stdout); }); };
        });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kExitOk : kExitUsage;
    }
    if (!o.folder.empty() && chdir(o.folder.c_str()) != 0)
        return Fail(kExitUsage, "cannot enter the folder " + o.folder);
    return run ? run() : kExitUsage;
}
