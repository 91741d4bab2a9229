/*
 * Reads whole regular files into memory under a byte limit, and replaces files by filling a
 * temporary sibling and renaming it over the target. Reading judges the opened descriptor rather
 * than the path, so type, size and bytes belong to the same file. Error text is the path plus a
 * reason, written only when the caller passed a string for it.
 */
#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velahost {

namespace {

std::string Reason(const std::string& path, const char* what) {
    return path + ": " + what;
}

// write may take fewer bytes than offered, so data and size advance by n until nothing is left. An
// interrupted call is retried; a return of 0 counts as failure, which keeps the loop from
// spinning. Empty data succeeds without a write.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string* contents,
                           std::string* error) {
    contents->clear();
    // Non-blocking: opening a FIFO must not wait for a writer; the type check below refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::kMissing;
        if (error) *error = Reason(path, std::strerror(errno));
        return ReadResult::kFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = Reason(path, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
        ::close(fd);
        return ReadResult::kFailed;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        if (error) *error = Reason(path, ("is larger than " + std::to_string(maxBytes) + " bytes").c_str());
        ::close(fd);
        return ReadResult::kFailed;
    }
    // The file may grow while it is read: at most maxBytes + 1 bytes are taken.
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (error) *error = Reason(path, std::strerror(errno));
            ::close(fd);
            return ReadResult::kFailed;
        }
        if (n == 0) break;
        contents->append(buffer.data(), size_t(n));
        if (contents->size() > maxBytes) {
            if (error)
                *error = Reason(path, ("is larger than " + std::to_string(maxBytes) + " bytes").c_str());
            ::close(fd);
            contents->clear();
            return ReadResult::kFailed;
        }
    }
    ::close(fd);
    return ReadResult::kRead;
}

bool ReplaceFile(const std::string& path, const std::string& contents, std::string* error) {
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    // mkstemp overwrites the six X characters in place, hence the writable, terminated copy; name
    // then holds the real file name for rename and unlink.
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (error) *error = Reason(path, std::strerror(errno));
        return false;
    }
    struct stat st {};
    mode_t mode = 0644;
    // lstat does not follow a symbolic link, so a link at path yields 0644 and not its target's
    // mode.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    // fsync comes before the rename so that the new name cannot reach the disk ahead of its data.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    int saved = errno;
    // close stands first in the expression so that the descriptor is released even when an earlier
    // step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(name.data(), path.c_str()) == 0) return true;
    if (ok) saved = errno;
    ::unlink(name.data());
    if (error) *error = Reason(path, std::strerror(saved));
    return false;
}

}  // namespace velahost
