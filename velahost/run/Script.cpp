/*
 * Reads a script line by line, splits each line into words and runs the one command it names.
 * RunScript offers a line to the dialog commands first, then checks the view number, then looks
 * the command up in a table whose rows give argument counts and a function to run. These functions
 * get the line as a ScriptLine and return an error text, empty for success. A failed line is
 * reported and counted, and the script goes on with the next one.
 */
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

// ParseKey and ParseInt are local to this source file; these two wrappers give the dialog commands
// the same notations.
bool ParseScriptKey(const std::string& s, uint32_t* code) {
    return ParseKey(s, code);
}

bool ParseScriptInt(const std::string& s, long* out) {
    return ParseInt(s, out);
}

namespace {

// One line of the script as the commands see it.
struct ScriptLine {
    const std::string& text;               // the line, comment removed
    const std::vector<std::string>& args;  // the words after the command
    // When an argument is no number this holds only the numbers before it, so a command may index
    // it only if its table row is numeric.
    const std::vector<long>& n;            // the arguments as numbers, when every one is
    std::ostream& out;
    const ScriptOptions& options;
};

// A command's work; returns the failure text, empty when it succeeded.
using CommandRun = std::string (*)(const ScriptLine&);

// One row of the command table (velahost/README.md has the same table): the command word, the
// first argument when it is part of the name ("print camera"), how many arguments it takes in
// all, and whether every one is a whole number.
struct ScriptCommand {
    const char* name;
    const char* subcommand;
    size_t minArgs, maxArgs;
    bool numeric;
    CommandRun run;
};

// Stands for no upper limit, as no argument list can be longer.
constexpr size_t kAny = SIZE_MAX;

// Shared by the data, reset and motion rows, which differ only in the host function passed as
// send. An omitted fourth number is sent as 0.
std::string Button(const ScriptLine& l, void (*send)(int, int, int, int)) {
    send(int(l.n[0]), int(l.n[1]), int(l.n[2]), l.n.size() == 4 ? int(l.n[3]) : 0);
    return "";
}

std::string RunKeyin(const ScriptLine& l) {
    // Taken from the raw line, because joining the split words would lose the spacing inside the
    // key-in. The command is the first word, so the first "keyin" found is the command itself, and
    // 5 is its length: "keyin  a  b " sends "a  b".
    std::string rest = l.text.substr(l.text.find("keyin") + 5);
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    // An empty key-in is refused here without calling the host.
    return rest.empty() || Keyin(rest) != XEN_SUCCESS ? "key-in refused: " + rest : "";
}

// The fourth argument may be a word such as "reset", so the rows for press and release are not
// numeric and the numbers are parsed here. Without it the data button is used.
std::string PressOrRelease(const ScriptLine& l, bool press) {
    long v[3];
    int button = kDataButton;
    if (!ParseInt(l.args[0], &v[0]) || !ParseInt(l.args[1], &v[1]) || !ParseInt(l.args[2], &v[2]) ||
        (l.args.size() == 4 && !ParseButton(l.args[3], &button)))
        return std::string("malformed ") + (press ? "press" : "release");
    (press ? Press : Release)(int(v[0]), int(v[1]), int(v[2]), button, 0);
    return "";
}

std::string RunTentative(const ScriptLine& l) {
    return Tentative(int(l.n[0]), int(l.n[1]), int(l.n[2])) != XEN_SUCCESS ? "no tentative point there" : "";
}

std::string RunDisplay(const ScriptLine& l) {
    long view, code;
    int on;
    // The script gives the view before the control code, while the host call takes the code first.
    // The || chain stops at the first bad argument, so the host is called only with parsed values.
    if (!ParseInt(l.args[0], &view) || !ParseInt(l.args[1], &code) || !ParseOnOff(l.args[2], &on) ||
        xenView_setDisplayControl(int(code), int(view), on) != XEN_SUCCESS)
        return "display control refused";
    return "";
}

std::string RunView(const ScriptLine& l) {
    long view;
    int on;
    // The host call sits last in the chain, so view and on are set by the time it reads them.
    if (!ParseInt(l.args[0], &view) || !ParseOnOff(l.args[1], &on) ||
        (on ? xenView_turnOn(int(view)) : xenView_turnOff(int(view))) != XEN_SUCCESS)
        return "bad view";
    return "";
}

std::string PrintPixel(const ScriptLine& l) {
    long view;
    DPoint3d p;
    double x, y, depth;
    if (!ParseInt(l.args[1], &view) || !ParseDouble(l.args[2], &p.x) || !ParseDouble(l.args[3], &p.y) ||
        !ParseDouble(l.args[4], &p.z))
        return "malformed print pixel";
    // A point without a pixel is an answer, not a failure: it prints an empty object and the
    // script's failure count stays the same.
    if (!PointToViewPixel(int(view), p, &x, &y, &depth))
        l.out << "{}\n";
    else
        l.out << nlohmann::json{{"view", view}, {"x", x}, {"y", y}, {"depth", depth}}.dump() << "\n";
    return "";
}

// Each plug-in answer is printed on its own line; no answer at all fails the line, so a mistyped
// topic is noticed.
std::string PrintState(const ScriptLine& l, const std::string& topic) {
    std::vector<std::string> texts = DescribePluginState(topic);
    if (texts.empty()) return "no plug-in describes " + topic;
    for (const std::string& t : texts) l.out << t << "\n";
    return "";
}

std::string RunRest(const ScriptLine& l) {
    // Checked before the cast, where -1 would become 4294967295.
    if (l.n[3] < 0) return "a rest cannot be negative";
    Rest(int(l.n[0]), int(l.n[1]), int(l.n[2]), uint32_t(l.n[3]));
    return "";
}

std::string RunKey(const ScriptLine& l) {
    uint32_t code;
    long q = 0;
    // The optional second argument falls back to 0; a malformed one fails the line before any key
    // is sent.
    if (!ParseKey(l.args[0], &code) || (l.args.size() == 2 && !ParseInt(l.args[1], &q))) return "bad key";
    Key(code, int(q));
    return "";
}

std::string RunAdvance(const ScriptLine& l) {
    if (l.n[0] < 0) return "the clock cannot go back";
    Advance(uint32_t(l.n[0]));
    return "";
}

std::string RunAbort(const ScriptLine& l) {
    // The first number is the view and the rest form the list. The table asks for at least two
    // arguments, so the list has at least one entry.
    ScheduleDynamicAborts(int(l.n[0]), std::vector<int>(l.n.begin() + 1, l.n.end()));
    return "";
}

std::string PrintCamera(const ScriptLine& l) {
    long v;
    if (!ParseInt(l.args[1], &v)) return "bad view";
    l.out << CameraJson(int(v)) << "\n";
    return "";
}

std::string RunDevice(const ScriptLine& l) {
    long view = 0;
    double v[6] = {};
    bool ok = ParseInt(l.args[0], &view);
    // args[0] is the view, so report value i is argument i + 1. The loop ends at the first bad
    // number, and nothing is sent unless all six values were read.
    for (int i = 0; i < 6 && ok; ++i) ok = ParseDouble(l.args[size_t(i) + 1], &v[i]);
    if (!ok) return "bad device report";
    InputDevice(int(view), v[0], v[1], v[2], v[3], v[4], v[5]);
    return "";
}

std::string PrintMessages(const ScriptLine& l) {
    for (const SessionMessage& m : Messages())
        l.out << nlohmann::json{{"field", m.field}, {"type", m.type}, {"text", m.text}}.dump() << "\n";
    // Cleared after printing, so the next "print messages" shows only messages that came later.
    ClearMessages();
    return "";
}

std::string RunSnapshot(const ScriptLine& l) {
    long v = 0;
    std::string png, error;
    // The result needs no test: RunScript has already passed this argument through CheckView.
    ParseInt(l.args[0], &v);
    // The view is drawn first, so the encoded picture shows its current state rather than an
    // earlier one.
    if (RenderViewNow(int(v)) != XEN_SUCCESS || EncodeLastPicture(int(v), &png) != XEN_SUCCESS)
        return "snapshot failed: view " + l.args[0] + " is not open";
    if (!l.options.output || !l.options.output->Write(l.args[1], png, &error))
        return "snapshot failed: " + (l.options.output ? error : std::string("no output folder"));
    return "";
}

std::string RunUnload(const ScriptLine& l) {
    std::string name = l.args.empty() ? "libnavlens" : l.args[0];
    return UnloadPlugin(name) != XEN_SUCCESS ? "no plug-in " + name : "";
}

std::string RunLoad(const ScriptLine& l) {
    std::string error;
    // Without an argument this loads the library given in the options, so "unload" followed by
    // "load" can restart the default plug-in.
    std::string path = l.args.empty() ? l.options.pluginPath : l.args[0];
    return LoadPlugin(path, "", &error) != XEN_SUCCESS ? error : "";
}

// The commands in the order of velahost/README.md's table (the dialog commands, "dialog …",
// "print dialog" and "snapshot dialog", are RunDialogCommand's). A line runs the first row whose
// name and arguments fit it.
const ScriptCommand kCommands[] = {
    {"keyin", nullptr, 0, kAny, false, RunKeyin},
    {"data", nullptr, 3, 4, true, [](const ScriptLine& l) { return Button(l, DataButton); }},
    {"reset", nullptr, 3, 4, true, [](const ScriptLine& l) { return Button(l, ResetButton); }},
    {"press", nullptr, 3, 4, false, [](const ScriptLine& l) { return PressOrRelease(l, true); }},
    {"release", nullptr, 3, 4, false, [](const ScriptLine& l) { return PressOrRelease(l, false); }},
    {"tentative", nullptr, 3, 3, true, RunTentative},
    {"motion", nullptr, 3, 4, true, [](const ScriptLine& l) { return Button(l, Motion); }},
    {"rest", nullptr, 4, 4, true, RunRest},
    {"key", nullptr, 1, 2, false, RunKey},
    {"advance", nullptr, 1, 1, true, RunAdvance},
    {"abort", nullptr, 2, kAny, true, RunAbort},
    {"print", "camera", 2, 2, false, PrintCamera},
    {"device", nullptr, 7, 7, false, RunDevice},
    {"print", "navigation", 1, 1, false, [](const ScriptLine& l) { return PrintState(l, "navigation"); }},
    {"print", "pixel", 5, 5, false, PrintPixel},
    {"print", "state", 2, 2, false, [](const ScriptLine& l) { return PrintState(l, l.args[1]); }},
    {"display", nullptr, 3, 3, false, RunDisplay},
    {"view", nullptr, 2, 2, false, RunView},
    {"print", "messages", 1, 1, false, PrintMessages},
    {"snapshot", nullptr, 2, 2, false, RunSnapshot},
    {"newmodel", nullptr, 0, kAny, false,
     [](const ScriptLine&) { return (SendNewModelEvent(1), std::string()); }},
    {"savesettings", nullptr, 0, kAny, false,
     [](const ScriptLine&) { return (SendSaveSettingsEvent(), std::string()); }},
    {"unload", nullptr, 0, 1, false, RunUnload},
    {"load", nullptr, 0, 1, false, RunLoad},
};

// Returns the first fitting row, or null. numeric tells whether all arguments parsed as whole
// numbers, so "data 0 10 x" finds no row although its count fits, and is reported as malformed.
const ScriptCommand* FindCommand(const std::string& cmd, const std::vector<std::string>& args, bool numeric) {
    for (const ScriptCommand& c : kCommands) {
        if (cmd != c.name || args.size() < c.minArgs || args.size() > c.maxArgs || (c.numeric && !numeric))
            continue;
        // args[0] exists here, because each row with a subcommand has a minArgs of at least 1 and
        // the count was checked above.
        if (c.subcommand != nullptr && args[0] != c.subcommand) continue;
        return &c;
    }
    return nullptr;
}

}  // namespace

int RunScript(std::istream& in, std::ostream& out, std::ostream& err, const ScriptOptions& options) {
    int failures = 0;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so reported numbers match the lines of the
        // script.
        ++number;
        size_t hash = line.find('#');
        // The cut applies everywhere, so a key-in cannot contain '#', and that key has to be given
        // by its code, "key 0x23".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ss(line);
        std::string cmd;
        if (!(ss >> cmd)) continue;
        std::vector<std::string> args;
        for (std::string a; ss >> a;) args.push_back(a);
        std::vector<long> n;
        bool numeric = true;
        // The numbers are collected once for all commands. With no arguments numeric stays true,
        // and the row's minArgs decides whether that is acceptable.
        for (const auto& a : args) {
            long v;
            if (!ParseInt(a, &v)) {
                numeric = false;
                break;
            }
            n.push_back(v);
        }
        std::string why;
        const int viewArgument = ViewArgument(cmd, args);
        // The order matters: "snapshot dialog FILE.png" must be taken here, or the next branch
        // would read "dialog" as a view number and refuse it.
        if (RunDialogCommand(line, cmd, args, options.output, out, &why)) {
            // the dialog commands' own
        } else if (viewArgument >= 0 && !CheckView(args[size_t(viewArgument)], &why)) {
            // a view that does not exist
        } else if (const ScriptCommand* command = FindCommand(cmd, args, numeric)) {
            why = command->run(ScriptLine{line, args, n, out, options});
        } else {
            why = "unknown or malformed command: " + cmd;
        }
        if (!why.empty()) {
            err << "line " << number << ": " << why << "\n";
            ++failures;
        }
    }
    return failures;
}

}  // namespace velahost
