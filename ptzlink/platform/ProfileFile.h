// Profile file: integer reads and string writes of initialisation files with the semantics of the
// Windows functions GetPrivateProfileIntA and WritePrivateProfileStringA. Windows calls the real
// functions; POSIX applies the same rules (see IniText.h) to the file, where a path such as
// ".\VN\Vireon.ini" names VN/Vireon.ini below the current directory.
// POSIX files: only a regular file of at most kMaxProfileBytes is read (a FIFO, a device or a
// directory at the path reads as a missing file and is never replaced, and opening never blocks);
// a symbolic link is written through to its target; a file without any write permission bit is
// read-only, also for root; a write replaces the file in one step (a temporary file beside it,
// renamed over it), so a reader never sees a half-written file, and a temporary file left by a
// killed process is removed by the next write of that file (one left by an earlier version, named
// <file>.XXXXXX, once it is ten minutes old).
// Thread-safe: calls may come from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ptz {

// Largest file the POSIX profile functions read, in bytes.
inline constexpr std::size_t kMaxProfileBytes = 16u << 20;

// The integer value of `key` in `section` of the file at `path`, or `defaultValue` (converted to
// unsigned) when the file, section or key is missing or the value is empty.
unsigned int ProfileGetInt(const char* section, const char* key, int defaultValue, const char* path);

// The text of `key` in `section` (one pair of surrounding quotes removed), or empty when the file,
// section or key is missing.
std::string ProfileGetString(const char* section, const char* key, const char* path);

// Sets `key` in `section` to `value`, creating the file and the section when needed; the folder is
// never created. Every other line of the file is kept. Returns false when nothing was written (the
// folder is missing, the file or folder is not writable, or the names or value would break the file).
bool ProfileWriteString(const char* section, const char* key, const char* value, const char* path);

// One key and its value for ProfileWriteStrings.
struct ProfileEntry {
    std::string key;
    std::string value;
};

// Sets every key of `entries` in `section` (in their order) as ProfileWriteString does. On POSIX
// that is one replacement of the file, so that a reader sees all of them or none, and nothing is
// written when one entry cannot be; on Windows the system's function writes them one by one.
// False when not every entry was written.
bool ProfileWriteStrings(const char* section, const std::vector<ProfileEntry>& entries, const char* path);

// While an object of this class lives, the calling thread's reads take each file once: the first
// ProfileGetInt of a path reads and splits the file, the later ones look up the same text, and a
// ProfileWriteString of this thread becomes the text that its later reads see. Scopes nest. Used
// around one operation (CameraInit, a detection scan) so that a large file is not read per key.
// Without effect on Windows, where the system's functions are called.
class ProfileReadScope {
  public:
    ProfileReadScope();
    ~ProfileReadScope();
    ProfileReadScope(const ProfileReadScope&) = delete;
    ProfileReadScope& operator=(const ProfileReadScope&) = delete;
};

}  // namespace ptz
