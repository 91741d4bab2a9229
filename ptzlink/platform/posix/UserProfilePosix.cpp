/*
 * Reads and writes single values of a per-user profile whose path is worked out afresh on each
 * call from the environment. Reads parse the whole file directly, outside the profile lock and
 * read scopes, while writes go through ProfileWriteString.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ptzlink/platform/IniText.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/platform/UserProfile.h"

namespace ptz {
namespace {

std::string ProfilePath() {
    if (const char* path = std::getenv("PTZLINK_USER_PROFILE"); path && *path) return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/ptzlink/win.ini";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string UserProfileString(const char* section, const char* key, const char* defaultValue,
                              std::size_t maxChars) {
    // maxChars includes room for a terminator: 5 keeps at most 4 characters. Zero returns early
    // because maxChars - 1 would wrap around.
    if (maxChars == 0) return std::string();
    std::string value = ini::FindValue(ReadAll(ProfilePath()), section, key).value_or(defaultValue);
    if (value.size() > maxChars - 1) value.resize(maxChars - 1);
    return value;
}

bool WriteUserProfileString(const char* section, const char* key, const char* value) {
    return ProfileWriteString(section, key, value ? value : "", ProfilePath().c_str());
}

}  // namespace ptz
