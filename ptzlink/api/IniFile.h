// IniFile: the accessor through which the registry and the detection scan reach the configuration
// file. It holds the file's path and reads and writes integer values with the profile functions.
// Thread-safe: the path never changes after construction, and the profile functions are safe to call
// from several threads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ptz {

// The configuration file, relative to the process's current directory.
inline constexpr const char* kConfigurationPath = ".\\VN\\Vireon.ini";

class IniFile {
  public:
    // Zeroes the path and the reserved fields and copies `path` in (cut to 255 characters).
    explicit IniFile(const char* path);

    // The value of `key` in `section`, or `defaultValue` when missing or empty.
    unsigned int GetInt(const char* section, const char* key, int defaultValue) const;
    // Writes `value` in decimal; a failed write is not reported.
    void PutInt(const char* section, const char* key, int value) const;
    // Writes every (key, value) in decimal, in one write of the file (ProfileWriteStrings); a failed
    // write is not reported.
    void PutInts(const char* section, const std::vector<std::pair<std::string, int>>& values) const;

    const char* Path() const { return path_; }

  private:
    char path_[256];
    [[maybe_unused]] std::uint16_t reserved1_;  // kept for the layout, never read
    [[maybe_unused]] std::uint16_t reserved2_;
};

}  // namespace ptz
