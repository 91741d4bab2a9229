// Command numbers and key-ins, system events, dialog hooks, view commands and state functions.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <deque>
#include <string>

#include "Host.h"
#include "Plugins.h"
#include "RscFile.h"
#include "velahost/HostSession.h"
#include "velahost/Locate.h"
#include "velahost/XenState.h"
#include "velahost/XenSystem.h"

namespace velahost {

// Routes command numbers, typed key-ins, system events and dialog hooks to the functions that
// plug-ins have registered. Keyin turns text into a number and arguments, RunOne finds and calls
// the function, and RunCommand then drains the queue that commands may have filled meanwhile. The
// queue, the view command, the state functions and the input generator flag share one CommandState
// in the host's parts. Registration acts on the calling plug-in, so it fails when there is none.
const std::vector<CommandWord>* PluginCommandTable();

namespace {

struct PendingKeyin {
    uint32_t number;
    std::string arguments;
};

struct ViewCommand {
    XenViewCommandFunc function = nullptr;
    bool active = false;
};

// Queued key-ins, the view command and the input generator of the session.
struct CommandState {
    std::deque<PendingKeyin> keyins;
    ViewCommand viewCommand;
    XenGenericFunc stateFunctions[8] = {};
    bool inputGenerator = false;
};
CommandState& Commands() {
    return Host::Get().parts.Get<CommandState>();
}
std::deque<PendingKeyin>& KeyinQueue() {
    return Commands().keyins;
}
ViewCommand& CurrentViewCommand() {
    return Commands().viewCommand;
}

// Searches the plug-ins in host order and runs the first entry that has this number and a
// function; a later duplicate is not reached. An unknown number leaves an error message and
// returns XEN_ERROR.
StatusInt RunOne(uint32_t number, const std::string& arguments) {
    Host& h = Host::Get();
    for (auto& p : h.plugins)
        for (const XenCommandNumber& c : p->commands)
            if (c.number == number && c.function) {
                // Saved because a command can start another through xenSystem_queueKeyin;
                // afterwards the outer command sees its own number again.
                uint32_t saved = *xenCommandNumberP;
                *xenCommandNumberP = number;
                AsPlugin(p.get(), [&] { c.function(arguments.c_str()); });
                *xenCommandNumberP = saved;
                // Tools that exited during the command wait in releasedTools and are released
                // here, once the command's function has returned.
                h.FlushReleasedTools();
                return XEN_SUCCESS;
            }
    char text[64];
    std::snprintf(text, sizeof(text), "Unknown command 0x%08X", number);
    h.AddMessage("error", 10, text);
    return XEN_ERROR;
}

void RunQueued() {
    // The limit of 1000 ends the pass when commands keep queueing more. Whatever is left stays
    // queued for the next call.
    for (int guard = 0; guard < 1000 && !KeyinQueue().empty(); ++guard) {
        // Copied and removed before it runs, because the command may itself push to either end of
        // the queue.
        PendingKeyin k = KeyinQueue().front();
        KeyinQueue().pop_front();
        RunOne(k.number, k.arguments);
    }
}

}  // namespace

void RunQueuedCommands() {
    RunQueued();
}

namespace {

std::string Lower(std::string s) {
    // The cast keeps the argument in the range tolower accepts; a plain char above 127 can be
    // negative.
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

}  // namespace

bool InputGeneratorActive() {
    return Commands().inputGenerator;
}
XenGenericFunc StateFunction(int slot) {
    return slot >= 0 && slot < 8 ? Commands().stateFunctions[slot] : nullptr;
}
bool ViewCommandActive() {
    return CurrentViewCommand().active;
}
// A data point while a view command waits for its view: calls it and returns true.
bool FeedViewCommand(int view) {
    ViewCommand& c = CurrentViewCommand();
    // The call below does not end the command: it stays active for further data points until it is
    // exited or replaced.
    if (!c.active || !c.function) return false;
    XenViewCommandFunc f = c.function;
    f(view);
    return true;
}

// The functions are stored under one generic type, so the code decides which signature each is
// cast back to; an event with other arguments needs its own branch. The code indexes the table
// unchecked and must lie in 0..63, the range xenSystem_setFunction accepts.
void SendSystemEvent(int code, int reason) {
    Host& h = Host::Get();
    for (auto& p : h.plugins) {
        XenGenericFunc f = p->functions[code];
        if (!f) continue;
        AsPlugin(p.get(), [&] {
            if (code == XEN_SYSTEM_NEW_MODEL)
                reinterpret_cast<XenNewModelFunc>(f)("", reason);
            else if (code == XEN_SYSTEM_UNLOAD)
                reinterpret_cast<XenUnloadFunc>(f)(reason);
            else
                reinterpret_cast<XenSaveSettingsFunc>(f)();
        });
    }
}

// The first plug-in hook with this id takes the message, and the search stops there.
StatusInt CallDialogHook(int hookId, DialogItemMessage* message) {
    for (auto& p : Host::Get().plugins)
        for (const DialogHookInfo& h : p->hooks)
            if (h.hookId == hookId && h.function) {
                AsPlugin(p.get(), [&] { h.function(message); });
                Host::Get().FlushReleasedTools();
                return XEN_SUCCESS;
            }
    return XEN_ERROR;
}

StatusInt RunCommand(uint32_t number, const std::string& arguments) {
    StatusInt s = RunOne(number, arguments);
    // Commands queued by the first one run before this returns, but only the first one's status is
    // reported. A failure among the others shows only as a host message.
    RunQueued();
    return s;
}

StatusInt Keyin(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t[0] == ' ') t.erase(0, 1);
    if (t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0) {
        // A command number: hexadecimal digits that fit 32 bits, else no command at all.
        size_t sp = t.find(' ');
        // For "0x1F abc" the blank is at 4, so the digits are the two characters 1F and the
        // arguments start at 5.
        const std::string digits = t.substr(2, sp == std::string::npos ? std::string::npos : sp - 2);
        uint32_t number = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
        // The parse has to reach the last digit, so 0x12G is rejected instead of running 0x12. A
        // value above 32 bits, such as 0x1FFFFFFFF, sets ec.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
            Host::Get().AddMessage("error", 10, "Unknown command: " + t);
            return XEN_ERROR;
        }
        return RunCommand(number, sp == std::string::npos ? "" : t.substr(sp + 1));
    }
    // Longest key-in word sequence of any plug-in's command table.
    std::string lower = Lower(t);
    Host& h = Host::Get();
    const CommandWord* best = nullptr;
    for (auto& p : h.plugins) {
        Plugin* saved = h.currentPlugin;
        // PluginCommandTable takes no argument, so each plug-in is made current around the call
        // and the former one is put back.
        h.currentPlugin = p.get();
        const std::vector<CommandWord>* table = PluginCommandTable();
        h.currentPlugin = saved;
        if (!table) continue;
        for (const CommandWord& w : *table) {
            std::string k = Lower(w.keyin);
            if (lower.rfind(k, 0) == 0 && (lower.size() == k.size() || lower[k.size()] == ' ') &&
                (!best || k.size() > best->keyin.size()))
                best = &w;
        }
    }
    if (!best) {
        h.AddMessage("error", 10, "Unknown command: " + t);
        return XEN_ERROR;
    }
    // Cut from t, not from lower, so arguments keep their case. The extra 1 skips the blank: "zoom
    // in 2" with the 7 characters of "zoom in" leaves "2".
    std::string args = t.size() > best->keyin.size() ? t.substr(best->keyin.size() + 1) : "";
    return RunCommand(best->number, args);
}

std::vector<std::string> KeyinWords() {
    std::vector<std::string> words;
    Host& h = Host::Get();
    for (auto& p : h.plugins) {
        Plugin* saved = h.currentPlugin;
        h.currentPlugin = p.get();
        const std::vector<CommandWord>* table = PluginCommandTable();
        h.currentPlugin = saved;
        if (table)
            for (const CommandWord& w : *table) words.push_back(w.keyin);
    }
    return words;
}

void SendNewModelEvent(int reason) {
    SendSystemEvent(XEN_SYSTEM_NEW_MODEL, reason);
}
void SendSaveSettingsEvent() {
    SendSystemEvent(XEN_SYSTEM_SAVE_SETTINGS, 0);
}

}  // namespace velahost

using velahost::Host;

extern "C" {

// The handle is the address of the host's own Plugin object, not a module loaded by Windows, so it
// means something only to the host.
HINSTANCE__* xenSystem_getCurrentModule() {
    velahost::Plugin* p = Host::Get().CallingPlugin();
    return p ? reinterpret_cast<HINSTANCE__*>(p) : nullptr;
}

void* xenParse_loadCommandTable(RscFileHandle) {
    const auto* table = velahost::PluginCommandTable();
    return table && !table->empty() ? const_cast<std::vector<velahost::CommandWord>*>(table) : nullptr;
}

StatusInt xenSystem_registerCommandNumbers(const XenCommandNumber* table) {
    velahost::Plugin* p = Host::Get().CallingPlugin();
    if (!table || !p) return XEN_ERROR;
    // An entry with number 0 must end the table. Entries are appended, and as RunOne takes the
    // first usable match, registering a number again does not replace its earlier function.
    for (const XenCommandNumber* c = table; c->number != 0; ++c) p->commands.push_back(*c);
    return XEN_SUCCESS;
}

StatusInt xenSystem_setFunction(int code, XenGenericFunc function) {
    velahost::Plugin* p = Host::Get().CallingPlugin();
    if (!p || code < 0 || code >= 64) return XEN_ERROR;
    // A null function clears the entry, since SendSystemEvent skips empty ones.
    p->functions[code] = function;
    return XEN_SUCCESS;
}

StatusInt xenDialog_cmdNumberQueue(int atEnd, uint32_t number, const char* arguments, int) {
    velahost::PendingKeyin k{number, arguments ? arguments : ""};
    // A command put at the front runs next, so two front insertions run in reverse order.
    if (atEnd)
        velahost::KeyinQueue().push_back(k);
    else
        velahost::KeyinQueue().push_front(k);
    return XEN_SUCCESS;
}

StatusInt xenDialog_cmdNumQueueExt(int atEnd, uint32_t number, const char* arguments, int fromDialog, int) {
    return xenDialog_cmdNumberQueue(atEnd, number, arguments, fromDialog);
}

StatusInt xenSystem_queueKeyin(const char* keyin) {
    if (!keyin) return XEN_ERROR;
    std::string t = keyin;
    if (t.rfind("0x", 0) == 0) {
        size_t sp = t.find(' ');
        velahost::KeyinQueue().push_back({uint32_t(std::stoul(t.substr(0, sp), nullptr, 16)),
                                          sp == std::string::npos ? "" : t.substr(sp + 1)});
        return XEN_SUCCESS;
    }
    // Only the number form waits in the queue; other text runs before this call returns.
    return velahost::Keyin(t);
}

void xenState_startViewCommand(XenViewCommandFunc function, int, int) {
    velahost::CurrentViewCommand() = {function, true};
}
void xenState_exitViewCommand(int) {
    velahost::CurrentViewCommand() = {};
}
void xenState_startInputGenerator() {
    velahost::Commands().inputGenerator = true;
}
void xenState_exitInputGenerator() {
    velahost::Commands().inputGenerator = false;
    // Leaving the generator empties all eight slots, so StateFunction returns null until a
    // function is set again.
    for (auto& f : velahost::Commands().stateFunctions) f = nullptr;
}
void xenState_setFunction(int slot, XenGenericFunc function) {
    if (slot >= 0 && slot < 8) velahost::Commands().stateFunctions[slot] = function;
}

}  // extern "C"
