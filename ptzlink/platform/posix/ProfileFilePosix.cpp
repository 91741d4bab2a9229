// POSIX profile functions: the Windows rules of IniText on real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "ptzlink/platform/IniText.h"
#include "ptzlink/platform/ProfileFile.h"

namespace ptz {
namespace {

// Guards each read-modify-write of a file against the library's other threads.
std::mutex g_profileMutex;

std::string LocalPath(const char* path) {
    std::string local(path ? path : "");
    for (char& c : local)
        if (c == '\\') c = '/';
    return local;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadFile(const std::string& path, std::string& text) {
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `text` to a temporary file beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

unsigned int ProfileGetInt(const char* section, const char* key, int defaultValue, const char* path) {
    if (section == nullptr || key == nullptr || path == nullptr)
        return static_cast<unsigned int>(defaultValue);
    std::string text;
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        if (ReadFile(LocalPath(path), text) != ReadResult::Ok) return static_cast<unsigned int>(defaultValue);
    }
    return ini::GetInt(text, section, key, defaultValue);
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path) {
    if (section == nullptr || key == nullptr || value == nullptr || path == nullptr) return false;
    if (!ini::CanWrite(section, key, value)) return false;
    std::string local = LocalPath(path);
    std::lock_guard<std::mutex> lock(g_profileMutex);
    std::string text;
    mode_t mode = 0644;
    switch (ReadFile(local, text)) {
        case ReadResult::Failed:
            return false;  // unreadable or not a file: never replace what cannot be kept
        case ReadResult::Missing:
            break;
        case ReadResult::Ok: {
            struct stat st {};
            if (::stat(local.c_str(), &st) != 0 || ::access(local.c_str(), W_OK) != 0) return false;
            mode = st.st_mode & 07777;
            break;
        }
    }
    std::string updated = ini::SetValue(text, section, key, value);
    if (updated == text) return true;
    return ReplaceFile(local, updated, mode);
}

}  // namespace ptz
