/*
 * Reads and writes profile strings through the Win32 profile calls, or in one substitute file once
 * a path has been set for it. The reader and the writer each copy that path under the lock and
 * then call Windows with the lock released, so a new path counts only for calls that copy it
 * afterwards.
 */
#include <windows.h>

#include <vector>

#include "ptzlink/platform/AnnotatedMutex.h"
#include "ptzlink/platform/UserProfile.h"

namespace ptz {
namespace {

Mutex g_testFileLock;
std::string g_testFile PTZ_GUARDED_BY(g_testFileLock);  // used instead of the user's profile when not empty

std::string TestFile() {
    MutexLock lock(g_testFileLock);
    return g_testFile;
}

}  // namespace

std::string UserProfileString(const char* section, const char* key, const char* defaultValue,
                              std::size_t maxChars) {
    if (maxChars == 0) return std::string();
    std::vector<char> buffer(maxChars, '\0');
    const std::string file = TestFile();
    DWORD size = static_cast<DWORD>(maxChars);
    DWORD n = file.empty()
                  ? GetProfileStringA(section, key, defaultValue, buffer.data(), size)
                  : GetPrivateProfileStringA(section, key, defaultValue, buffer.data(), size, file.c_str());
    // n leaves out the terminating null, which still needs room in the buffer: with maxChars 4 the
    // value "9600" comes back as "960".
    return std::string(buffer.data(), n);
}

bool WriteUserProfileString(const char* section, const char* key, const char* value) {
    const std::string file = TestFile();
    if (file.empty()) return WriteProfileStringA(section, key, value) != 0;
    return WritePrivateProfileStringA(section, key, value, file.c_str()) != 0;
}

void SetUserProfileFileForTesting(const std::string& path) {
    MutexLock lock(g_testFileLock);
    g_testFile = path;
}

}  // namespace ptz
