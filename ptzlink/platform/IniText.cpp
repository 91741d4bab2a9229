/*
 * Looks up and changes values in INI text held in memory. Split cuts the text into Line records,
 * and FindSection and FindKey search them, ignoring ASCII case. The free functions split the text
 * again at each call, while a Document splits once and reuses its lines. SetValue uses the
 * recorded offsets to copy the parts it does not change byte for byte. It does not call CanWrite,
 * so a caller has to ask that first.
 */
#include "ptzlink/platform/IniText.h"

#include <utility>
#include <vector>

namespace ptz::ini {

// One line of the file as the profile functions see it.
struct Line {
    std::size_t begin = 0;  // offset of the line in the text
    std::size_t end = 0;    // offset just past its line break (or the end of the text)
    enum Kind { Empty, Section, Key } kind = Empty;
    std::string_view name;                  // section or key name
    std::optional<std::string_view> value;  // value of a key line with '='
    std::size_t nameEnd = 0;                // offset just past the key name in the text
};

namespace {

// Includes 0x1a, the DOS end-of-file mark, so that one at the end of the text does not become a
// key line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1a;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::vector<Line> Split(std::string_view text) {
    std::vector<Line> lines;
    // A UTF-8 byte order mark is not part of the first line; it stays in the text.
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        std::size_t nl = text.find('\n', pos);
        line.end = (nl == std::string_view::npos) ? text.size() : nl + 1;
        pos = line.end;
        std::string_view raw = text.substr(line.begin, line.end - line.begin);
        std::string_view body = Trim(raw);
        if (body.empty()) {
            lines.push_back(line);
            continue;
        }
        // Trim only narrows the view, so the pointer difference is the width of the indentation.
        std::size_t bodyOffset = line.begin + static_cast<std::size_t>(body.data() - raw.data());
        if (body.front() == '[') {
            // The last ']' closes the name: "[a]b]" names "a]b", and text after that bracket is
            // ignored. Without a ']' the line is treated as a key line below.
            std::size_t close = body.rfind(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Section;
                line.name = Trim(body.substr(1, close - 1));
                lines.push_back(line);
                continue;
            }
        }
        // A leading ';' has no special meaning here: ";a=1" becomes a key named ";a".
        line.kind = Line::Key;
        // The first '=' divides the line, so "a=b=c" gives key "a" and value "b=c".
        std::size_t eq = body.find('=');
        if (eq == std::string_view::npos) {
            // The value stays unset, which differs from "name=" with its empty value: FindValueIn
            // reports nothing for the first and an empty string for the second.
            line.name = body;
        } else {
            std::string_view name = body.substr(0, eq);
            while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
            line.name = name;
            std::string_view value = body.substr(eq + 1);
            while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
            line.value = value;
        }
        line.nameEnd = bodyOffset + line.name.size();
        lines.push_back(line);
    }
    return lines;
}

// Index range [first, last) of the lines of the first section named `section`; first is the
// header line. Returns false when there is no such section.
bool FindSection(const std::vector<Line>& lines, std::string_view section, std::size_t& first,
                 std::size_t& last) {
    section = Trim(section);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A header without a name, "[]", never matches, but it still ends the section before it.
        if (lines[i].kind != Line::Section || lines[i].name.empty() || !EqualNoCase(lines[i].name, section))
            continue;
        first = i;
        last = i + 1;
        while (last < lines.size() && lines[last].kind != Line::Section) ++last;
        return true;
    }
    return false;
}

const Line* FindKey(const std::vector<Line>& lines, std::size_t first, std::size_t last,
                    std::string_view key) {
    key = Trim(key);
    // Starts after the header line; of duplicate keys the first wins.
    for (std::size_t i = first + 1; i < last; ++i)
        if (lines[i].kind == Line::Key && EqualNoCase(lines[i].name, key)) return &lines[i];
    return nullptr;
}

// The first line break decides for the whole text; a text without one gets "\r\n".
std::string_view LineBreakOf(std::string_view text) {
    std::size_t nl = text.find('\n');
    if (nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r') return "\r\n";
    if (nl != std::string_view::npos) return "\n";
    return "\r\n";
}

std::optional<std::string> FindValueIn(const std::vector<Line>& lines, std::string_view section,
                                       std::string_view key) {
    std::size_t first = 0, last = 0;
    if (!FindSection(lines, section, first, last)) return std::nullopt;
    const Line* line = FindKey(lines, first, last, key);
    if (line == nullptr || !line->value) return std::nullopt;
    std::string_view value = *line->value;
    // Strips one pair of equal quotes. The size test keeps a lone quote character from counting as
    // its own partner.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

unsigned int IntOfValue(const std::optional<std::string>& value, int defaultValue) {
    // The default applies to a missing key, a key without '=' and an empty value. Text that is not
    // a number goes on to ParseInt and gives 0.
    if (!value || value->empty()) return static_cast<unsigned int>(defaultValue);
    std::string_view cut(*value);
    if (cut.size() > kIntValueChars) cut = cut.substr(0, kIntValueChars);
    return ParseInt(cut);
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key) {
    return FindValueIn(Split(text), section, key);
}

// Reads an optional sign, an optional base prefix and then digits up to the first character that
// does not fit. "12ab" gives 12, and "-0x1F" gives 0 - 31, which is 4294967265 as unsigned.
unsigned int ParseInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = (s[i++] == '-');
    unsigned int base = 10;
    // Only lower-case prefixes count: "0X10" stops at the 'X' and gives 0. A plain leading zero
    // does not mean octal, so "010" gives 10.
    if (i + 1 < s.size() && s[i] == '0') {
        if (s[i + 1] == 'x') base = 16;
        if (s[i + 1] == 'o') base = 8;
        if (s[i + 1] == 'b') base = 2;
        if (base != 10) i += 2;
    }
    unsigned int total = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        // 99 is above all the bases, so a character that is neither digit nor letter ends the
        // loop.
        unsigned int digit = 99;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned int>(c - '0');
        if (c >= 'a' && c <= 'z') digit = static_cast<unsigned int>(c - 'a' + 10);
        if (c >= 'A' && c <= 'Z') digit = static_cast<unsigned int>(c - 'A' + 10);
        if (digit >= base) break;
        total = total * base + digit;  // wraps around at 32 bits like the system's conversion
    }
    return minus ? 0u - total : total;
}

unsigned int GetInt(std::string_view text, std::string_view section, std::string_view key, int defaultValue) {
    return IntOfValue(FindValue(text, section, key), defaultValue);
}

// Splits the member text_, not the moved-from parameter, because the lines keep views into it;
// text_ must therefore be initialised before lines_.
Document::Document(std::string text) : text_(std::move(text)), lines_(Split(text_)) {}

// Defined here because destroying the lines needs the complete Line type.
Document::~Document() = default;

std::optional<std::string> Document::FindValue(std::string_view section, std::string_view key) const {
    return FindValueIn(lines_, section, key);
}

unsigned int Document::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    return IntOfValue(FindValue(section, key), defaultValue);
}

// Refuses input that Split would read back differently, such as a line break, a ']' in the section
// or an '=' in the key.
bool CanWrite(std::string_view section, std::string_view key, std::string_view value) {
    auto hasBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value)) return false;
    // Must come before the front() call below, which needs a non-empty key.
    if (Trim(section).empty() || Trim(key).empty()) return false;
    if (section.find(']') != std::string_view::npos) return false;
    if (key.find('=') != std::string_view::npos || Trim(key).front() == '[') return false;
    return true;
}

// Returns a changed copy. Leading blanks of the value are dropped, as Split would drop them on
// reading.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    section = Trim(section);
    key = Trim(key);
    std::vector<Line> lines = Split(text);
    std::string_view br = LineBreakOf(text);
    std::string out;
    std::size_t first = 0, last = 0;
    // Appends the section after a blank line: adding y=2 in section b to "[a]\nx=1" gives
    // "[a]\nx=1\n\n[b]\ny=2\n". An empty text starts directly with the header.
    if (!FindSection(lines, section, first, last)) {
        out.assign(text);
        if (!out.empty() && out.back() != '\n') out.append(br);
        if (!out.empty()) out.append(br);
        out.append("[").append(section).append("]").append(br);
        out.append(key).append("=").append(value).append(br);
        return out;
    }
    if (const Line* line = FindKey(lines, first, last, key)) {
        // Keep the line's indentation and key spelling and its line break; replace the rest.
        std::string_view rest = text.substr(line->begin, line->end - line->begin);
        std::string_view lineBreak = rest.ends_with("\r\n") ? "\r\n" : (rest.ends_with("\n") ? "\n" : "");
        // Blanks around the old '=' are not kept: "  Port = 3" set to 5 becomes "  Port=5".
        out.append(text.substr(0, line->nameEnd));
        out.append("=").append(value).append(lineBreak);
        out.append(text.substr(line->end));
        return out;
    }
    // New key: after the last non-empty line of the section.
    std::size_t after = first;
    for (std::size_t i = first + 1; i < last; ++i)
        if (lines[i].kind != Line::Empty) after = i;
    std::size_t at = lines[after].end;
    out.append(text.substr(0, at));
    // Needed when the section ends the text without a line break; otherwise the key would join the
    // last line.
    if (!out.empty() && out.back() != '\n') out.append(br);
    out.append(key).append("=").append(value).append(br);
    out.append(text.substr(at));
    return out;
}

}  // namespace ptz::ini
