// Reading and replacing whole files safely: only regular files are read (a folder, a FIFO or a
// device is refused at once, never waited on), up to a size limit; a file is replaced through a
// temporary file in its folder and a rename, so that a reader sees the old or the new content and
// a symbolic link at the path is replaced rather than written through. POSIX.
#pragma once

#include <cstddef>
#include <string>

namespace velahost {

// The limits of the host's own files: scenes, resource and preference files, meshes.
constexpr size_t kMaxTextFileBytes = size_t(64) << 20;
constexpr size_t kMaxMeshFileBytes = size_t(256) << 20;

enum class ReadResult { kRead, kMissing, kFailed };

// Reads the regular file at path into *contents. kMissing when nothing is there (no error text);
// kFailed with *error for anything else that is not a readable regular file of at most maxBytes.
ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string* contents,
                           std::string* error);

// Writes contents to a new file beside path and renames it over path (the mode of a file that was
// there is kept). False with *error when any step fails; path is then unchanged.
bool ReplaceFile(const std::string& path, const std::string& contents, std::string* error);

}  // namespace velahost
