// POSIX profile functions: the Windows rules of IniText on real files.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/IniText.h"
#include "ptzlink/platform/ProfileFile.h"

namespace ptz {
namespace {

// Held for each read of a file and each read-modify-write of one, against the library's other
// threads: what reads or replaces a file requires it.
Mutex g_profileLock;

// The files read by the calling thread's open read scopes; a null document stands for a file that
// reads as missing. The outermost scope creates and destroys it: a thread-local object with a
// destructor would keep the library from ever being unloaded.
using ReadCache = std::map<std::string, std::unique_ptr<ini::Document>>;
thread_local int t_scopeDepth = 0;
thread_local ReadCache* t_readCache = nullptr;

// Temporary files are named <file>~<pid>.XXXXXX, so that a later write can tell whose they are.
constexpr char kTempMark = '~';
// Earlier versions named them <file>.XXXXXX, which tells nobody's: such a file is taken for a
// leftover once it has not changed for this long (a write takes milliseconds).
constexpr time_t kOldTemporaryAgeSeconds = 600;
constexpr int kMaxLinkDepth = 40;

std::string LocalPath(const char* path) {
    std::string local(path ? path : "");
    for (char& c : local)
        if (c == '\\') c = '/';
    return local;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadFile(const std::string& path, std::string& text) PTZ_REQUIRES(g_profileLock) {
    text.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer; O_NOCTTY keeps a terminal from becoming
    // the process's controlling terminal. Neither matters for the regular files that are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxProfileBytes) {
        ::close(fd);
        return ReadResult::Failed;
    }
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxProfileBytes) {  // grown while being read
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

// The file that a write of `path` replaces: `path` itself, or the end of its chain of symbolic
// links (which need not exist yet). False when the chain cannot be followed.
bool WriteTarget(std::string path, std::string& target) {
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            target = path;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
        std::string link(buffer, static_cast<std::size_t>(n));
        if (link.front() != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
        }
        path = std::move(link);
    }
    return false;
}

// Respects the mode bits also where the system would not (root): a file without any write bit is
// read-only, as a file with the read-only attribute is on Windows.
bool MayReplace(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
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

// True for the suffix that mkstemp gave the temporary files of earlier versions: six letters and
// digits with capitals and small letters both (as nearly all of its random suffixes have, and as a
// user's own ".backup" or ".old123" has not).
bool IsOldTemporarySuffix(std::string_view suffix) {
    if (suffix.size() != 6) return false;
    bool upper = false, lower = false;
    for (char c : suffix) {
        if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c < '0' || c > '9')
            return false;
    }
    return upper && lower;
}

// Removes an old-style temporary file `stale` when it is a regular file of this user that has not
// changed for kOldTemporaryAgeSeconds.
void RemoveOldTemporary(const std::string& stale) {
    struct stat st {};
    if (::lstat(stale.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    if (::time(nullptr) - st.st_mtime < kOldTemporaryAgeSeconds) return;
    ::unlink(stale.c_str());
}

// Removes the temporary files of `path` that were left by processes that no longer exist (killed
// between creating and renaming them), and those of earlier versions that are old enough.
void RemoveStaleTemporaries(const std::string& path) PTZ_REQUIRES(g_profileLock) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string prefix = base + kTempMark;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* entry = ::readdir(d)) {
        const std::string_view name(entry->d_name);
        if (name.size() == base.size() + 7 && name.starts_with(base) && name[base.size()] == '.' &&
            IsOldTemporarySuffix(name.substr(base.size() + 1))) {
            RemoveOldTemporary((slash == std::string::npos ? std::string() : dir) + std::string(name));
            continue;
        }
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = name.substr(prefix.size());  // <pid>.XXXXXX
        const std::size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string_view::npos || rest.size() - dot - 1 != 6 || dot > 9) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dot)) {
            if (c < '0' || c > '9') digits = false;
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;  // alive, or not ours to judge
        const std::string stale = (slash == std::string::npos ? std::string() : dir) + std::string(name);
        ::unlink(stale.c_str());
    }
    ::closedir(d);
}

// Writes `text` to a temporary file beside `path` and renames it over `path`. `old` is the file
// being replaced, if any: its mode and owner are kept.
bool ReplaceFile(const std::string& path, const std::string& text, const struct stat* old)
    PTZ_REQUIRES(g_profileLock) {
    RemoveStaleTemporaries(path);
    std::string temp = path + kTempMark + std::to_string(::getpid()) + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const mode_t mode = old ? (old->st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0;
    if (ok && old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
        // Root writing someone else's file keeps it theirs; for others this fails and changes nothing.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        }
    }
    ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WriteLocked(const char* section, const std::vector<ProfileEntry>& entries, const std::string& local,
                 std::string& updated) PTZ_REQUIRES(g_profileLock) {
    std::string target;
    if (!WriteTarget(local, target)) return false;
    std::string text;
    struct stat st {};
    bool exists = false;
    switch (ReadFile(target, text)) {
        case ReadResult::Failed:
            return false;  // unreadable or not a file: never replace what cannot be kept
        case ReadResult::Missing:
            break;
        case ReadResult::Ok:
            if (::stat(target.c_str(), &st) != 0 || !MayReplace(target, st)) return false;
            exists = true;
            break;
    }
    updated = text;
    for (const ProfileEntry& entry : entries)
        updated = ini::SetValue(updated, section, entry.key, entry.value);
    if (exists && updated == text) return true;
    return ReplaceFile(target, updated, exists ? &st : nullptr);
}

// The text of the file at `local`, split into lines, or null when it reads as missing. Inside a
// read scope the document is the scope's; otherwise it is read now and kept in `own`.
const ini::Document* FileDocument(const std::string& local, std::unique_ptr<ini::Document>& own) {
    ReadCache* cache = t_readCache;
    if (cache != nullptr) {
        auto it = cache->find(local);
        if (it != cache->end()) return it->second.get();
    }
    std::string text;
    ReadResult result;
    {
        MutexLock lock(g_profileLock);
        result = ReadFile(local, text);
    }
    std::unique_ptr<ini::Document> document;
    if (result == ReadResult::Ok) document = std::make_unique<ini::Document>(std::move(text));
    if (cache == nullptr) {
        own = std::move(document);
        return own.get();
    }
    return cache->emplace(local, std::move(document)).first->second.get();
}

}  // namespace

unsigned int ProfileGetInt(const char* section, const char* key, int defaultValue, const char* path) {
    if (section == nullptr || key == nullptr || path == nullptr)
        return static_cast<unsigned int>(defaultValue);
    try {
        std::unique_ptr<ini::Document> own;
        const ini::Document* document = FileDocument(LocalPath(path), own);
        return document ? document->GetInt(section, key, defaultValue)
                        : static_cast<unsigned int>(defaultValue);
    } catch (const std::exception&) {  // out of memory: as an unreadable file
        return static_cast<unsigned int>(defaultValue);
    }
}

std::string ProfileGetString(const char* section, const char* key, const char* path) {
    if (section == nullptr || key == nullptr || path == nullptr) return {};
    try {
        std::unique_ptr<ini::Document> own;
        const ini::Document* document = FileDocument(LocalPath(path), own);
        if (document == nullptr) return {};
        return document->FindValue(section, key).value_or(std::string());
    } catch (const std::exception&) {
        return {};
    }
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path) {
    if (key == nullptr || value == nullptr) return false;
    try {
        return ProfileWriteStrings(section, {{key, value}}, path);
    } catch (const std::exception&) {  // out of memory for the entry: nothing written
        return false;
    }
}

bool ProfileWriteStrings(const char* section, const std::vector<ProfileEntry>& entries, const char* path) {
    if (section == nullptr || path == nullptr) return false;
    for (const ProfileEntry& entry : entries)
        if (!ini::CanWrite(section, entry.key, entry.value)) return false;
    try {
        const std::string local = LocalPath(path);
        std::string updated;
        bool ok;
        {
            MutexLock lock(g_profileLock);
            ok = WriteLocked(section, entries, local, updated);
        }
        if (ReadCache* cache = t_readCache) {
            if (ok)
                (*cache)[local] = std::make_unique<ini::Document>(std::move(updated));
            else
                cache->erase(local);
        }
        return ok;
    } catch (const std::exception&) {
        if (t_readCache) t_readCache->clear();  // what the file holds now is not known
        return false;
    }
}

ProfileReadScope::ProfileReadScope() {
    // Without memory for the cache the reads of this scope simply go to the file each time.
    if (t_scopeDepth++ == 0) t_readCache = new (std::nothrow) ReadCache;
}

ProfileReadScope::~ProfileReadScope() {
    if (--t_scopeDepth == 0) {
        delete t_readCache;
        t_readCache = nullptr;
    }
}

}  // namespace ptz
