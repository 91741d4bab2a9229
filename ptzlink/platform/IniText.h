// IniText: the reading and editing rules of the Windows private-profile functions, applied to the
// text of an initialisation file held in memory. The POSIX profile functions are built on it.
//   - Lines end with LF or CRLF; blanks (and CR, ^Z) around a line are ignored, empty lines skipped;
//     a UTF-8 byte order mark at the start is skipped.
//   - "[name]" opens a section; the name is the text between '[' and the last ']' on the line,
//     without the blanks around it.
//   - "name = value" is a key; a line without '=' is a key without a value.
//   - Sections and keys are compared without case; blanks around the names asked for are ignored.
//   - Only the first section of a name is searched, and in it the first key of a name wins.
// Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptz::ini {

// Longest value, in characters, that the integer reader looks at (the rest is cut off).
inline constexpr std::size_t kIntValueChars = 29;

// The value of `key` in the first section named `section`, with one pair of matching surrounding
// quotes removed. Empty optional when the section or key is missing or the key line has no '='.
std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key);

// The integer conversion of the profile functions: leading blanks, an optional sign, an optional
// "0x", "0o" or "0b" prefix, then digits up to the first character that is not one; the value wraps
// around at 32 bits, and a minus sign negates it. Text without digits gives 0.
unsigned int ParseInt(std::string_view value);

// GetPrivateProfileInt on `text`: the value cut to kIntValueChars and converted; `defaultValue`
// when the key is missing or its value is empty.
unsigned int GetInt(std::string_view text, std::string_view section, std::string_view key, int defaultValue);

struct Line;

// The text of a file split into lines once, for many look-ups with the rules above. Holds its own
// copy of the text; neither copied nor moved (the lines point into it).
class Document {
  public:
    explicit Document(std::string text);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // As the free functions of the same names on Text().
    std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
    unsigned int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    const std::string& Text() const { return text_; }

  private:
    const std::string text_;
    std::vector<Line> lines_;
};

// True when `section`, `key` and `value` can be written without breaking the file's structure
// (no line breaks, no ']' in a section name, no '=' in a key name, names not blank).
bool CanWrite(std::string_view section, std::string_view key, std::string_view value);

// `text` with `key` of the first section named `section` set to `value` (leading blanks of the
// value dropped). A missing key is added after the last line of its section, a missing section at
// the end of the text. Every other line is kept byte for byte. Requires CanWrite(section, key, value).
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

}  // namespace ptz::ini
