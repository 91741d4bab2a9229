/*
 * Runs a session script in a separate runner process and turns what it prints into data that tests
 * can query. RunSession writes the script into a fresh folder, runs the command through the shell
 * and fills a SessionResult from the exit status and the two captured streams. The query methods
 * then only scan the parsed lines. Where they look for one line, a later match overwrites an
 * earlier one, so a test sees the last state printed.
 */
#include "testing/RunnerSession.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/PluginSession.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// A line without an id counts as -1000, so it cannot match an ordinary id; without any match the
// result stays null json.
nlohmann::json SessionResult::Item(const std::string& type, int id) const {
    nlohmann::json found;
    for (const auto& j : lines)
        if (j.contains("type") && j["type"] == type && j.value("id", -1000) == id && j.contains("rect"))
            found = j;
    return found;
}

nlohmann::json SessionResult::Camera() const {
    nlohmann::json found;
    for (const auto& j : lines)
        if (j.contains("cameraOn")) found = j;
    return found;
}

nlohmann::json SessionResult::Dialog(int id) const {
    nlohmann::json found;
    for (const auto& j : lines)
        if (j.contains("dialog") && j["dialog"] == id) found = j;
    return found;
}

std::vector<std::string> SessionResult::CenterTexts() const {
    std::vector<std::string> v;
    for (const auto& j : lines)
        if (j.value("field", "") == "center") v.push_back(j.value("text", ""));
    return v;
}

int SessionResult::Beeps() const {
    int n = 0;
    for (const auto& j : lines)
        if (j.value("field", "") == "beep") ++n;
    return n;
}

SessionResult RunSession(const std::string& name, const std::string& script) {
    SessionResult r;
    // The process id keeps test processes that run side by side apart. Two runs with the same name
    // in one process share the folder, and the second wipes the first.
    auto dir = std::filesystem::temp_directory_path() /
               ("navlens-session-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    r.dir = dir.string();
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the runner starts.
    std::ofstream(dir / "session.txt") << script;
    using namespace navlens::testing;
    std::string cmd = std::string(kRunnerPath) + " --scene " + kScenePath + " --script " +
                      (dir / "session.txt").string() + " --out " + dir.string() + " --plugin " + kPluginPath +
                      " > " + (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    // An exit code of 3 is stored as 3; anything but a normal exit gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(dir / "out.txt");
    r.err = ReadAll(dir / "err.txt");
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        // With exceptions switched off, a line that is not JSON comes back as discarded and is
        // skipped; it can still be found in out.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) r.lines.push_back(j);
    }
    return r;
}
