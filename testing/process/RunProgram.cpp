/*
 * Runs a child with fork and execvp, using files instead of pipes, so large output cannot block
 * the child while the parent waits. The input file is written before the fork; the output files
 * are read after waitpid returns. File names are fixed, so runs sharing a folder must not overlap.
 */
#include "testing/process/RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace test_support {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Outcome RunProgram(const std::string& folder, std::vector<std::string> args, const std::string& input,
                   Streams streams) {
    const std::string base = folder + "/run";
    const bool merged = streams == Streams::kErrorsIntoOutput;
    std::ofstream(base + ".in") << input;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open((base + ".in").c_str(), O_RDONLY);
        const int out = open((base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Sharing one descriptor shares one file offset; a second open would start at 0 and
        // overwrite earlier output.
        const int err = merged ? out : open((base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvp(argv[0], argv.data());
        // Reached when execvp fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    if (pid < 0) return {};
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(base + ".out"),
            merged ? std::string() : ReadFile(base + ".err")};
}

}  // namespace test_support
