// Test support: runs a program in a child process with its standard streams in files of a folder.
#pragma once

#include <string>
#include <vector>

namespace ptzctl_test {

struct Outcome {
    int code = -1;  // the exit code, or -1 when the program did not exit normally
    std::string out, err;
};

// The whole content of `path`, or "" when it cannot be read.
std::string ReadFile(const std::string& path);

// Runs args[0] (looked up on PATH when it has no slash) with `args`, standard input from `input`,
// output and error captured through files "run.*" in `folder`; waits for it to end.
Outcome RunProgram(const std::string& folder, std::vector<std::string> args, const std::string& input = "");

}  // namespace ptzctl_test
