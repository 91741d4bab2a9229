// RunProgram: runs a program in a child process with its standard streams in files of a folder,
// for tests that drive a whole program (a tool, the stand-in host's runner with a plug-in).
// POSIX only; needs nothing but the C library.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct Outcome {
    int code = -1;  // the exit code, or -1 when the program did not exit normally
    std::string out, err;
};

enum class Streams {
    kSeparate,          // standard output in `out`, standard error in `err`
    kErrorsIntoOutput,  // both in `out`, interleaved as written (as the shell's 2>&1); `err` empty
};

// The whole content of `path`, or "" when it cannot be read.
std::string ReadFile(const std::string& path);

// Runs args[0] (looked up on PATH when it has no slash) with `args`, standard input from `input`,
// output and error captured through files "run.*" in `folder` (which must exist); waits for it to
// end. Nothing passes through a shell.
Outcome RunProgram(const std::string& folder, std::vector<std::string> args, const std::string& input = "",
                   Streams streams = Streams::kSeparate);

}  // namespace test_support
