/*
 * Reads and writes strings in the system-wide profile, win.ini, through the Win32 calls made for
 * it.
 */
#include <windows.h>

#include <vector>

#include "ptzlink/platform/UserProfile.h"

namespace ptz {

std::string UserProfileString(const char* section, const char* key, const char* defaultValue,
                              std::size_t maxChars) {
    if (maxChars == 0) return std::string();
    // maxChars includes the terminator: with 10, at most 9 characters come back.
    std::vector<char> buffer(maxChars, '\0');
    DWORD n = GetProfileStringA(section, key, defaultValue, buffer.data(), static_cast<DWORD>(maxChars));
    return std::string(buffer.data(), n);
}

bool WriteUserProfileString(const char* section, const char* key, const char* value) {
    return WriteProfileStringA(section, key, value) != 0;
}

}  // namespace ptz
