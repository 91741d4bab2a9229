/*
 * Opens a pseudo-terminal pair, puts its device side in raw mode and manages an optional symbolic
 * link to it. Create has to succeed before Link, which points at the path that Create stored.
 * Close gives up both handles but leaves the link in place until the destructor removes it.
 */
#include "ptzlink/tools/camsim/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace camsim {

PseudoTerminal::~PseudoTerminal() {
    Close();
    if (!link_.empty()) unlink(link_.c_str());
}

bool PseudoTerminal::Create() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) return false;
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        Close();
        return false;
    }
    char name[128];
    if (ptsname_r(master_, name, sizeof(name)) != 0) {
        Close();
        return false;
    }
    path_ = name;
    keeper_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (keeper_ >= 0 && tcgetattr(keeper_, &t) == 0) {
        // Without raw mode the terminal would echo, translate or line-buffer the binary protocol
        // bytes.
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        tcsetattr(keeper_, TCSANOW, &t);
    }
    return true;
}

bool PseudoTerminal::Link(const std::string& linkPath, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (linkPath.empty()) return fail("no path given");
    const std::filesystem::path folder = std::filesystem::path(linkPath).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return fail("cannot create the folder " + folder.string() + ": " + ec.message());
    }
    struct stat existing {};
    // lstat looks at the link itself, so a link whose device is gone is still found and replaced.
    if (lstat(linkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) return fail("a file that is not a symbolic link is in the way");
        if (unlink(linkPath.c_str()) != 0 && errno != ENOENT) return fail(std::strerror(errno));
    }
    if (symlink(path_.c_str(), linkPath.c_str()) != 0) return fail(std::strerror(errno));
    link_ = linkPath;
    return true;
}

void PseudoTerminal::Close() {
    if (keeper_ >= 0) close(keeper_);
    if (master_ >= 0) close(master_);
    // The reset makes a second Close harmless, as when the destructor follows an explicit one.
    keeper_ = -1;
    master_ = -1;
}

}  // namespace camsim
