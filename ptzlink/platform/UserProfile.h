// User profile: the user's own initialisation file, read and written with the semantics of the
// Windows functions GetProfileStringA and WriteProfileStringA. Windows calls the real functions;
// POSIX uses the file named by the environment variable PTZLINK_USER_PROFILE, or
// $HOME/.config/ptzlink/win.ini when it is not set.
// Thread-safety: calls may come from any thread.
#pragma once

#include <cstddef>
#include <string>

namespace ptz {

// The text of `key` in `section`, at most maxChars - 1 characters, or `defaultValue` when the
// section or key is missing.
std::string UserProfileString(const char* section, const char* key, const char* defaultValue,
                              std::size_t maxChars);

// Sets `key` in `section` to `value`; a null value removes the key (POSIX: empties it). Returns
// false when nothing
// was written.
bool WriteUserProfileString(const char* section, const char* key, const char* value);

}  // namespace ptz
