// Profile file: integer reads and string writes of initialisation files with the semantics of the
// Windows functions GetPrivateProfileIntA and WritePrivateProfileStringA. Windows calls the real
// functions; POSIX applies the same rules (see IniText.h) to the file, where a path such as
// ".\VN\Vireon.ini" names VN/Vireon.ini below the current directory.
// Thread-safe: calls may come from any thread; a write replaces the file in one step (a temporary
// file renamed over the old one), so a reader never sees a half-written file.
#pragma once

namespace ptz {

// The integer value of `key` in `section` of the file at `path`, or `defaultValue` (converted to
// unsigned) when the file, section or key is missing or the value is empty.
unsigned int ProfileGetInt(const char* section, const char* key, int defaultValue, const char* path);

// Sets `key` in `section` to `value`, creating the file and the section when needed; the folder is
// never created. Every other line of the file is kept. Returns false when nothing was written (the
// folder is missing, the file or folder is not writable, or the names or value would break the file).
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path);

}  // namespace ptz
