// The runner's dialog commands: "dialog open [LIST]", "dialog close", "dialog TYPE ID set VALUE…",
// "dialog TYPE ID press", "dialog TYPE ID key CODE", "dialog TYPE ID focus", "print dialog [ID]"
// and "snapshot dialog FILE.png [ID]". Not thread-safe.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace velahost {

class OutputFolder;

// Runs one of the dialog commands; snapshots go into output. Returns false when the line is not a
// dialog command; else true, with *error set (non-empty) when it failed.
bool RunDialogCommand(const std::string& line, const std::string& cmd, const std::vector<std::string>& args,
                      OutputFolder* output, std::ostream& out, std::string* error);

// The script's number and key notations (Script.cpp).
bool ParseScriptInt(const std::string& s, long* out);
bool ParseScriptKey(const std::string& s, uint32_t* code);

}  // namespace velahost
