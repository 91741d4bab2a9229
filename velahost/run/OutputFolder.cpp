/*
 * Keeps a descriptor on one folder and writes files beneath it. Open must succeed before Write can
 * do anything. Write splits the name, walks down one folder at a time from a copy of the
 * descriptor, fills a temporary file beside the target and renames it into place. Since each step
 * is relative to an open folder, renaming the output folder after Open does not redirect later
 * writes.
 */
#include "OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace velahost {

namespace {

// Splits a relative name into its parts; false for an absolute name or a part that is empty,
// "." or "..".
bool SplitName(const std::string& name, std::vector<std::string>* parts) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0;
    // "a/b.png" gives "a" and "b.png". "a/" and "a//b" fail on their empty part. Success leaves at
    // least one part, which Write relies on for its leaf.
    for (;;) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        parts->push_back(part);
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        // An interrupted write moved no bytes, so it is repeated; a short write advances data and
        // continues with the remainder.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutputFolder::Open(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = "output folder " + path + ": " + std::strerror(errno);
        return false;
    }
    // The previous folder is released only once the new one is open, so a failed Open leaves the
    // object as it was.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

bool OutputFolder::Write(const std::string& name, const std::string& bytes, std::string* error) {
    std::vector<std::string> parts;
    if (fd_ < 0) {
        *error = "no output folder";
        return false;
    }
    if (!SplitName(name, &parts)) {
        *error = "'" + name + "' is not a name inside the output folder";
        return false;
    }
    // The walk closes each folder as it leaves it, so it starts from a duplicate and fd_ stays
    // open for the next Write.
    int dir = ::dup(fd_);
    if (dir < 0) {
        *error = std::string("output folder: ") + std::strerror(errno);
        return false;
    }
    // dir is captured by reference, so this closes whichever folder the walk has reached.
    auto failed = [&](const std::string& why) {
        *error = "cannot write '" + name + "': " + why;
        ::close(dir);
        return false;
    };
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return failed(errno == ELOOP || errno == ENOTDIR
                              ? parts[i] + " is not a folder (or is a symbolic link)"
                              : parts[i] + ": " + std::strerror(errno));
        ::close(dir);
        dir = next;
    }
    const std::string& leaf = parts.back();
    struct stat st {};
    if (::fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return failed(S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a regular file");
    // A new file beside it, renamed over it: the rename replaces whatever is at the name by then
    // and never writes through it.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = "." + leaf + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        // O_EXCL makes creation fail on an existing entry; only that failure moves on to the next
        // numbered name.
        fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed(std::strerror(errno));
    bool ok = WriteAll(fd, bytes);
    // Keeps a failed write's errno, which close and unlinkat could overwrite.
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::renameat(dir, temp.c_str(), dir, leaf.c_str()) == 0) {
        ::close(dir);
        return true;
    }
    // ok still set here means the rename failed, so its errno is taken before unlinkat runs.
    if (ok) saved = errno;
    ::unlinkat(dir, temp.c_str(), 0);
    return failed(std::strerror(saved));
}

}  // namespace velahost
