// Windows profile functions: the system's own.
#include <windows.h>

#include "ptzlink/platform/ProfileFile.h"

namespace ptz {

// The system returns the parsed number as unsigned, so a negative defaultValue reaches the caller
// converted to a large unsigned value.
unsigned int ProfileGetInt(const char* section, const char* key, int defaultValue, const char* path) {
    return GetPrivateProfileIntA(section, key, defaultValue, path);
}

std::string ProfileGetString(const char* section, const char* key, const char* path) {
    // One of the 1024 bytes holds the terminator, so a value longer than 1023 characters comes
    // back cut.
    char buffer[1024] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path);
    return buffer;
}

bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path) {
    return WritePrivateProfileStringA(section, key, value, path) != FALSE;
}

ProfileReadScope::ProfileReadScope() = default;

ProfileReadScope::~ProfileReadScope() = default;

}  // namespace ptz
