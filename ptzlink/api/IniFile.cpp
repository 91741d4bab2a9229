/*
 * Binds the profile functions to one stored path, so callers name just section, key and value;
 * integers are written as decimal text.
 */
#include "ptzlink/api/IniFile.h"

#include <cstdio>
#include <cstring>

#include "ptzlink/platform/ProfileFile.h"

namespace ptz {

IniFile::IniFile(const char* path) : reserved1_(0), reserved2_(0) {
    std::memset(path_, 0, sizeof path_);
    // Copying at most 255 characters into the zeroed array keeps the final terminator; a null path
    // leaves it empty.
    if (path != nullptr) std::strncpy(path_, path, sizeof path_ - 1);
}

unsigned int IniFile::GetInt(const char* section, const char* key, int defaultValue) const {
    return ProfileGetInt(section, key, defaultValue, path_);
}

void IniFile::PutInt(const char* section, const char* key, int value) const {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    ProfileWriteString(section, key, buffer, path_);
}

}  // namespace ptz
