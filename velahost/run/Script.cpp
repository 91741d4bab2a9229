#include "Script.h"

#include <climits>
#include <cstdint>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <vector>

#include "DialogCommands.h"
#include "OutputFolder.h"
#include "velahost/HostSession.h"
#include "velahost/XenView.h"

namespace velahost {

namespace {

// A whole number in the range of int (every number of the script is one).
bool ParseInt(const std::string& s, long* out) {
    try {
        size_t used = 0;
        long v = std::stol(s, &used, 0);
        if (used != s.size() || v < INT_MIN || v > INT_MAX) return false;
        *out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// Where a command names its view: the position of that argument, or -1 when it names none.
int ViewArgument(const std::string& cmd, const std::vector<std::string>& args) {
    static const char* const first[] = {"data", "reset", "press",  "release", "tentative", "motion",
                                        "rest", "abort", "device", "display", "view",      "snapshot"};
    for (const char* c : first)
        if (cmd == c) return args.empty() ? -1 : 0;
    if (cmd == "print" && args.size() >= 2 && (args[0] == "camera" || args[0] == "pixel")) return 1;
    return -1;
}

// A view number of the script: 0 .. XEN_MAX_VIEWS - 1; else false with the reason.
bool CheckView(const std::string& s, std::string* why) {
    long v = 0;
    if (ParseInt(s, &v) && v >= 0 && v < XEN_MAX_VIEWS) return true;
    *why = "no view " + s + " (views are 0 to " + std::to_string(XEN_MAX_VIEWS - 1) + ")";
    return false;
}

bool ParseDouble(const std::string& s, double* out) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size()) return false;
        *out = v;
        return true;
    } catch (...) {
        return false;
    }
}

// Key names and codes: a single character, a number, or a name of a special key.
bool ParseKey(const std::string& s, uint32_t* code) {
    static const std::map<std::string, uint32_t> names = {
        {"Up", 0xF0000026},     {"Down", 0xF0000028},     {"Left", 0xF0000025}, {"Right", 0xF0000027},
        {"PageUp", 0xF0000021}, {"PageDown", 0xF0000022}, {"Home", 0xF0000024}, {"Escape", 0x1B},
        {"Space", 0x20},        {"Enter", 0x0D}};
    auto it = names.find(s);
    if (it != names.end()) {
        *code = it->second;
        return true;
    }
    if (s.size() == 1) {
        *code = uint8_t(s[0]);
        return true;
    }
    long v;
    if (!ParseInt(s, &v)) return false;
    *code = uint32_t(v);
    return true;
}

// "data" or 1, "reset" or 3.
bool ParseButton(const std::string& s, int* button) {
    long v = 0;
    if (s == "data" || (ParseInt(s, &v) && v == kDataButton)) {
        *button = kDataButton;
        return true;
    }
    if (s == "reset" || (ParseInt(s, &v) && v == kResetButton)) {
        *button = kResetButton;
        return true;
    }
    return false;
}

bool ParseOnOff(const std::string& s, int* on) {
    if (s != "on" && s != "off") return false;
    *on = s == "on" ? 1 : 0;
    return true;
}

}  // namespace

bool ParseScriptKey(const std::string& s, uint32_t* code) {
    return ParseKey(s, code);
}

bool ParseScriptInt(const std::string& s, long* out) {
    return ParseInt(s, out);
}

int RunScript(std::istream& in, std::ostream& out, std::ostream& err, const ScriptOptions& options) {
    int failures = 0;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ss(line);
        std::string cmd;
        if (!(ss >> cmd)) continue;
        std::vector<std::string> args;
        for (std::string a; ss >> a;) args.push_back(a);
        auto fail = [&](const std::string& why) {
            err << "line " << number << ": " << why << "\n";
            ++failures;
        };
        std::vector<long> n;
        bool numeric = true;
        for (const auto& a : args) {
            long v;
            if (!ParseInt(a, &v)) {
                numeric = false;
                break;
            }
            n.push_back(v);
        }
        std::string dialogError, why;
        const int viewArgument = ViewArgument(cmd, args);
        if (RunDialogCommand(line, cmd, args, options.output, out, &dialogError)) {
            if (!dialogError.empty()) fail(dialogError);
        } else if (viewArgument >= 0 && !CheckView(args[size_t(viewArgument)], &why)) {
            fail(why);
        } else if (cmd == "keyin") {
            std::string rest = line.substr(line.find("keyin") + 5);
            while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
            if (rest.empty() || Keyin(rest) != XEN_SUCCESS) fail("key-in refused: " + rest);
        } else if ((cmd == "data" || cmd == "motion") && numeric && (n.size() == 3 || n.size() == 4)) {
            int q = n.size() == 4 ? int(n[3]) : 0;
            if (cmd == "data")
                DataButton(int(n[0]), int(n[1]), int(n[2]), q);
            else
                Motion(int(n[0]), int(n[1]), int(n[2]), q);
        } else if (cmd == "reset" && numeric && (n.size() == 3 || n.size() == 4)) {
            ResetButton(int(n[0]), int(n[1]), int(n[2]), n.size() == 4 ? int(n[3]) : 0);
        } else if ((cmd == "press" || cmd == "release") && (args.size() == 3 || args.size() == 4)) {
            long v[3];
            int button = kDataButton;
            if (!ParseInt(args[0], &v[0]) || !ParseInt(args[1], &v[1]) || !ParseInt(args[2], &v[2]) ||
                (args.size() == 4 && !ParseButton(args[3], &button)))
                fail("malformed " + cmd);
            else if (cmd == "press")
                Press(int(v[0]), int(v[1]), int(v[2]), button, 0);
            else
                Release(int(v[0]), int(v[1]), int(v[2]), button, 0);
        } else if (cmd == "tentative" && numeric && n.size() == 3) {
            if (Tentative(int(n[0]), int(n[1]), int(n[2])) != XEN_SUCCESS) fail("no tentative point there");
        } else if (cmd == "display" && args.size() == 3) {
            long view, code;
            int on;
            if (!ParseInt(args[0], &view) || !ParseInt(args[1], &code) || !ParseOnOff(args[2], &on) ||
                xenView_setDisplayControl(int(code), int(view), on) != XEN_SUCCESS)
                fail("display control refused");
        } else if (cmd == "view" && args.size() == 2) {
            long view;
            int on;
            if (!ParseInt(args[0], &view) || !ParseOnOff(args[1], &on) ||
                (on ? xenView_turnOn(int(view)) : xenView_turnOff(int(view))) != XEN_SUCCESS)
                fail("bad view");
        } else if (cmd == "print" && args.size() == 5 && args[0] == "pixel") {
            long view;
            DPoint3d p;
            double x, y, depth;
            if (!ParseInt(args[1], &view) || !ParseDouble(args[2], &p.x) || !ParseDouble(args[3], &p.y) ||
                !ParseDouble(args[4], &p.z))
                fail("malformed print pixel");
            else if (!PointToViewPixel(int(view), p, &x, &y, &depth))
                out << "{}\n";
            else
                out << nlohmann::json{{"view", view}, {"x", x}, {"y", y}, {"depth", depth}}.dump() << "\n";
        } else if (cmd == "print" && args.size() == 2 && args[0] == "state") {
            std::vector<std::string> texts = DescribePluginState(args[1]);
            if (texts.empty()) fail("no plug-in describes " + args[1]);
            for (const std::string& t : texts) out << t << "\n";
        } else if (cmd == "rest" && numeric && n.size() == 4) {
            if (n[3] < 0)
                fail("a rest cannot be negative");
            else
                Rest(int(n[0]), int(n[1]), int(n[2]), uint32_t(n[3]));
        } else if (cmd == "key" && (args.size() == 1 || args.size() == 2)) {
            uint32_t code;
            long q = 0;
            if (!ParseKey(args[0], &code) || (args.size() == 2 && !ParseInt(args[1], &q)))
                fail("bad key");
            else
                Key(code, int(q));
        } else if (cmd == "advance" && numeric && n.size() == 1) {
            if (n[0] < 0)
                fail("the clock cannot go back");
            else
                Advance(uint32_t(n[0]));
        } else if (cmd == "abort" && numeric && n.size() >= 2) {
            ScheduleDynamicAborts(int(n[0]), std::vector<int>(n.begin() + 1, n.end()));
        } else if (cmd == "print" && args.size() == 2 && args[0] == "camera") {
            long v;
            if (!ParseInt(args[1], &v))
                fail("bad view");
            else
                out << CameraJson(int(v)) << "\n";
        } else if (cmd == "device" && args.size() == 7) {
            long view = 0;
            double v[6] = {};
            bool ok = ParseInt(args[0], &view);
            for (int i = 0; i < 6 && ok; ++i) ok = ParseDouble(args[size_t(i) + 1], &v[i]);
            if (!ok)
                fail("bad device report");
            else
                InputDevice(int(view), v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (cmd == "print" && args.size() == 1 && args[0] == "navigation") {
            std::vector<std::string> texts = DescribePluginState("navigation");
            if (texts.empty()) fail("no plug-in describes navigation");
            for (const std::string& t : texts) out << t << "\n";
        } else if (cmd == "print" && args.size() == 1 && args[0] == "messages") {
            for (const SessionMessage& m : Messages())
                out << nlohmann::json{{"field", m.field}, {"type", m.type}, {"text", m.text}}.dump() << "\n";
            ClearMessages();
        } else if (cmd == "snapshot" && args.size() == 2) {
            long v = 0;
            std::string png, error;
            ParseInt(args[0], &v);
            if (RenderViewNow(int(v)) != XEN_SUCCESS || EncodeLastPicture(int(v), &png) != XEN_SUCCESS)
                fail("snapshot failed: view " + args[0] + " is not open");
            else if (!options.output || !options.output->Write(args[1], png, &error))
                fail("snapshot failed: " + (options.output ? error : std::string("no output folder")));
        } else if (cmd == "newmodel") {
            SendNewModelEvent(1);
        } else if (cmd == "savesettings") {
            SendSaveSettingsEvent();
        } else if (cmd == "unload" && args.size() <= 1) {
            std::string name = args.empty() ? "libnavlens" : args[0];
            if (UnloadPlugin(name) != XEN_SUCCESS) fail("no plug-in " + name);
        } else if (cmd == "load" && args.size() <= 1) {
            std::string error;
            std::string path = args.empty() ? options.pluginPath : args[0];
            if (LoadPlugin(path, "", &error) != XEN_SUCCESS) fail(error);
        } else {
            fail("unknown or malformed command: " + cmd);
        }
    }
    return failures;
}

}  // namespace velahost
