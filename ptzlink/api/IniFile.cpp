#include "ptzlink/api/IniFile.h"

#include <cstdio>
#include <cstring>

#include "ptzlink/platform/ProfileFile.h"

namespace ptz {

IniFile::IniFile(const char* path) : m_reserved1(0), m_reserved2(0) {
    std::memset(m_path, 0, sizeof m_path);
    if (path != nullptr) std::strncpy(m_path, path, sizeof m_path - 1);
}

unsigned int IniFile::GetInt(const char* section, const char* key, int defaultValue) const {
    return ProfileGetInt(section, key, defaultValue, m_path);
}

void IniFile::PutInt(const char* section, const char* key, int value) const {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    ProfileWriteString(section, key, buffer, m_path);
}

}  // namespace ptz
