/*
 * Reads and writes single values of the user's own ini file. Both the read and the write ask
 * ProfilePath for the file on each call, so a changed environment variable or test path takes
 * effect at the next call.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/IniText.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/platform/UserProfile.h"

namespace ptz {
namespace {

Mutex g_testFileLock;
std::string g_testFile PTZ_GUARDED_BY(g_testFileLock);  // used instead of the user's profile when not empty

std::string ProfilePath() {
    {
        MutexLock lock(g_testFileLock);
        if (!g_testFile.empty()) return g_testFile;
    }
    // A variable that is set but empty counts as unset.
    if (const char* path = std::getenv("PTZLINK_USER_PROFILE"); path && *path) return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/ptzlink/win.ini";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened gives an empty text, so the lookup falls back to the default.
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string UserProfileString(const char* section, const char* key, const char* defaultValue,
                              std::size_t maxChars) {
    if (maxChars == 0) return std::string();
    std::string value = ini::FindValue(ReadAll(ProfilePath()), section, key).value_or(defaultValue);
    // One place is kept for a terminator: maxChars 4 leaves 3 characters, 1 leaves none.
    if (value.size() > maxChars - 1) value.resize(maxChars - 1);
    return value;
}

bool WriteUserProfileString(const char* section, const char* key, const char* value) {
    return ProfileWriteString(section, key, value ? value : "", ProfilePath().c_str());
}

void SetUserProfileFileForTesting(const std::string& path) {
    MutexLock lock(g_testFileLock);
    g_testFile = path;
}

}  // namespace ptz
