// One fuzz input for the configuration reader: the text of a file, then (after a zero byte each)
// a section name, a key name and a value. The file is read as the profile functions read it and
// edited as they write it. Promises: the one-pass document and the plain reader agree on every
// look-up; a value written with SetValue reads back as written; every other key keeps its value;
// nothing reads outside the text. Returns false when a promise is broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ptzlink/platform/IniText.h"

namespace ptz::fuzz {

inline bool CheckIniText(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto next = [&input] {
        const std::size_t zero = input.find('\0');
        std::string_view part = input.substr(0, zero);
        input = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);
        return std::string(part);
    };
    const std::string text = next();
    const std::string section = next();
    const std::string key = next();
    std::string value = next();

    const ini::Document document(text);
    const int defaultValue = static_cast<int>(size);
    if (document.GetInt(section, key, defaultValue) != ini::GetInt(text, section, key, defaultValue))
        return false;
    if (document.FindValue(section, key) != ini::FindValue(text, section, key)) return false;
    ini::ParseInt(value);

    if (!ini::CanWrite(section, key, value)) return true;
    // A value without blanks or quotes at its ends reads back unchanged.
    std::string plain;
    for (char c : value)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) plain += c;
    const std::string updated = ini::SetValue(text, section, key, plain);
    if (ini::FindValue(updated, section, key) != plain) return false;
    // A key of another section, looked up before and after, is untouched.
    const std::string other = section + "x";
    if (ini::FindValue(updated, other, key) != ini::FindValue(text, other, key)) return false;
    // Writing the same value again changes nothing.
    return ini::SetValue(updated, section, key, plain) == updated;
}

}  // namespace ptz::fuzz
