// ptzweb as its tests run it: the real program in a child process.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace ptzweb_test {

// ptzweb in a child process; the port comes from its first line of output.
class Program {
  public:
    explicit Program(std::vector<std::string> extra) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const char* binary = std::getenv("PTZWEB");  // another build of the program, to compare
        std::vector<std::string> args = {binary && *binary ? binary : PTZWEB_PATH, "--simulate"};
        if (std::find(extra.begin(), extra.end(), "--port") == extra.end()) {
            args.push_back("--port");
            args.push_back("0");
        }
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        char buffer[512];
        ssize_t n;
        while (output_.find('\n') == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0)
            output_.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        // "listening on http://HOST:PORT/", HOST in brackets for IPv6.
        const auto at = output_.find("listening on http://");
        const auto slash = at == std::string::npos ? at : output_.find('/', at + 20);
        const auto colon = slash == std::string::npos ? slash : output_.rfind(':', slash);
        if (colon != std::string::npos && colon > at) {
            url_ = output_.substr(at + 13, slash + 1 - (at + 13));
            port_ = std::atoi(output_.c_str() + colon + 1);
        }
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits for the program to end by itself; its exit code.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Waits up to `seconds` for the program to end; its exit code, or -2 if it is still running.
    int WaitWithin(int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(50000);
        }
        return -2;
    }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // The address the program says it listens on ("http://127.0.0.1:PORT/").
    const std::string& url() const { return url_; }
    const std::string& output() const { return output_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string url_;
    std::string output_;
};

}  // namespace ptzweb_test
