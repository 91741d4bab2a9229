/*
 * Recognises the script lines that concern dialogs and turns them into calls on the host's dialog
 * session. The print, snapshot and dialog forms are tested in turn. The return value says only
 * whether the line was one of them, while failure travels in *error, so a caller goes on to other
 * commands on false alone. Words arrive already split, but the value of a set is cut from the raw
 * line so that its inner blanks survive.
 */
#include "DialogCommands.h"

#include <ostream>

#include "OutputFolder.h"
#include "velahost/DialogSession.h"
#include "velahost/XenTypes.h"

namespace velahost {

namespace {

// The cast loses nothing, because ParseScriptInt refuses numbers outside the range of int.
bool ToInt(const std::string& s, int* out) {
    long v = 0;
    if (!ParseScriptInt(s, &v)) return false;
    *out = int(v);
    return true;
}

// The rest of the line after the first `skip` words (a text value may hold blanks).
std::string RestAfter(const std::string& line, int skip) {
    size_t pos = 0;
    // Each round steps over blanks and then over one word; reaching the end of the line means
    // there is no value. With skip 4, "dialog Text 7 set  a  b " gives "a  b".
    for (int i = 0; i < skip; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return "";
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) return "";
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return "";
    std::string rest = line.substr(pos);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\t'))
        rest.pop_back();
    return rest;
}

}  // namespace

bool RunDialogCommand(const std::string& line, const std::string& cmd, const std::vector<std::string>& args,
                      OutputFolder* output, std::ostream& out, std::string* error) {
    error->clear();
    if (cmd == "print" && !args.empty() && args[0] == "dialog") {
        int id = -79;
        if (args.size() > 2 || (args.size() == 2 && !ToInt(args[1], &id))) {
            *error = "bad dialog id";
            return true;
        }
        std::string text = DialogText(id);
        if (text.empty()) *error = "dialog " + std::to_string(id) + " is not open";
        out << text;
        return true;
    }
    if (cmd == "snapshot" && !args.empty() && args[0] == "dialog") {
        int id = -79;
        if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && !ToInt(args[2], &id))) {
            *error = "usage: snapshot dialog FILE.png [ID]";
            return true;
        }
        std::string png, why;
        if (DialogSnapshotPng(id, &png) != XEN_SUCCESS)
            *error = "dialog snapshot failed: dialog " + std::to_string(id) + " is not open";
        else if (!output || !output->Write(args[1], png, &why))
            *error = "dialog snapshot failed: " + (output ? why : std::string("no output folder"));
        return true;
    }
    if (cmd != "dialog") return false;
    // Tested before the TYPE ID form, because "open" also has the four characters of a TYPE;
    // "dialog open 1 2" therefore ends here as a failure.
    if (!args.empty() && args[0] == "open") {
        int list = 1;
        if (args.size() > 2 || (args.size() == 2 && !ToInt(args[1], &list)) ||
            OpenDialog(list) != XEN_SUCCESS)
            *error = "no item list to open";
        return true;
    }
    if (args.size() == 1 && args[0] == "close") {
        CloseDialog();
        return true;
    }
    int id = 0;
    if (args.size() < 3 || args[0].size() != 4 || !ToInt(args[1], &id)) {
        *error = "usage: dialog TYPE ID set VALUE | press | key CODE | focus";
        return true;
    }
    const std::string& action = args[2];
    int result = XEN_ERROR;
    // The 4 skips the words dialog, TYPE, ID and set. Without a value the line falls to the usage
    // error, so this command cannot set an empty text.
    if (action == "set" && args.size() >= 4) {
        result = DialogSet(args[0], id, RestAfter(line, 4));
    } else if (action == "press" && args.size() == 3) {
        result = DialogPress(args[0], id);
    } else if (action == "focus" && args.size() == 3) {
        result = DialogFocus(args[0], id);
    } else if (action == "key" && args.size() == 4) {
        uint32_t code = 0;
        if (!ParseScriptKey(args[3], &code)) {
            *error = "bad key";
            return true;
        }
        result = DialogKey(args[0], id, code);
    } else {
        *error = "usage: dialog TYPE ID set VALUE | press | key CODE | focus";
        return true;
    }
    if (result != XEN_SUCCESS) *error = "dialog item " + args[0] + " " + args[1] + " refused " + action;
    return true;
}

}  // namespace velahost
