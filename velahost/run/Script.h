// The session script language of velahost-run: one command per line, '#' starts a comment.
// Not thread-safe.
#pragma once

#include <iosfwd>
#include <string>

namespace velahost {

class OutputFolder;

struct ScriptOptions {
    OutputFolder* output = nullptr;  // snapshots are written inside it (none without it)
    std::string pluginPath;          // for "load"
};

// Runs the script from in, printing to out; returns the number of failed lines (a line fails when
// it cannot be parsed or the host refuses it); errors go to err with their line number.
int RunScript(std::istream& in, std::ostream& out, std::ostream& err, const ScriptOptions& options);

}  // namespace velahost
