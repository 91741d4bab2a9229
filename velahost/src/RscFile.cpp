/*
 * Reads a JSON resource file into an RscFile's maps and writes its typed binary resources back.
 * Load keeps the raw text, fills string lists, command words, sprites and hex-coded resources from
 * it, and last mirrors item lists and dialogs as dumped JSON text under (type, id) keys that it
 * marks as derived. Save parses the kept text again and replaces just the "resources" array, so
 * the other sections go back as they were read. Derived keys are left out there because their
 * content already stands in its own section.
 */
#include "RscFile.h"

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "FileAccess.h"

namespace velahost {

using nlohmann::json;

// The first character comes from the top byte: i = 0 shifts by 24 and i = 3 by 0, so 0x41424344
// gives "ABCD".
std::string TypeToString(uint32_t type) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = char((type >> (24 - 8 * i)) & 0xFF);
    return s;
}

// A text that is not four characters long gives 0, so Load files a resource without a usable type
// under type 0 instead of rejecting it.
uint32_t StringToType(const std::string& t) {
    if (t.size() != 4) return 0;
    return XEN_RTYPE(t[0], t[1], t[2], t[3]);
}

namespace {

// Red ends up in the low byte, as SpriteData wants it: "#FF8000" gives 0x000080FF and "#FF800040"
// gives 0x400080FF. Text in another form gives the same full transparency as "none".
uint32_t ParseColour(const std::string& s) {
    // "#RRGGBB" or "#RRGGBBTT" (TT transparency) or "none".
    if (s == "none" || s.size() < 7 || s[0] != '#') return 0xFF000000u;
    unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
    uint32_t r, g, b, t = 0;
    if (s.size() >= 9) {
        r = (v >> 24) & 0xFF;
        g = (v >> 16) & 0xFF;
        b = (v >> 8) & 0xFF;
        t = v & 0xFF;
    } else {
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
    }
    return r | (g << 8) | (b << 16) | (t << 24);
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

// An empty string is valid and gives no bytes. On false, out may hold the bytes decoded before the
// bad pair.
bool FromHex(const std::string& s, std::vector<uint8_t>* out) {
    if (s.size() % 2) return false;
    out->clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        // Both digits are tested first because stoul would accept a sign, as in "+1", and throw on
        // "zz". The cast keeps a negative char away from isxdigit, where it would be undefined.
        if (!std::isxdigit(uint8_t(s[i])) || !std::isxdigit(uint8_t(s[i + 1]))) return false;
        out->push_back(uint8_t(std::stoul(s.substr(i, 2), nullptr, 16)));
    }
    return true;
}

}  // namespace

// Meant for a fresh object: nothing is cleared first, so a second call would append the command
// words again, and a failure half way leaves the entries read so far.
bool RscFile::Load(const std::string& p, bool allowMissing, std::string* error) {
    path = p;
    std::string why;
    switch (ReadRegularFile(p, kMaxTextFileBytes, &rawJson, &why)) {
        case ReadResult::kRead:
            break;
        case ReadResult::kMissing:
            if (allowMissing) return true;
            if (error) *error = "cannot open " + p;
            return false;
        case ReadResult::kFailed:
            if (error) *error = why;
            return false;
    }
    // With exceptions off, bad text comes back as a discarded value. Wrong types and non-numeric
    // keys further down do throw, and the catch at the end turns them into *error.
    json j = json::parse(rawJson, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a resource file: " + p;
        return false;
    }
    try {
        if (j.contains("stringLists"))
            for (auto& [key, list] : j["stringLists"].items()) {
                // {"1": "text", "2": {"text": "...", "info": 3}} keyed by entry number.
                std::map<int, StringEntry> entries;
                for (auto& [number, e] : list.items()) {
                    if (e.is_string())
                        entries[std::stoi(number)] = {e.get<std::string>(), 0};
                    else
                        entries[std::stoi(number)] = {e.value("text", ""), e.value("info", 0)};
                }
                stringLists[std::stoi(key)] = std::move(entries);
            }
        // The number is text read with base 0, so "16" and "0x10" mean the same.
        if (j.contains("commandTable"))
            for (auto& c : j["commandTable"])
                commandTable.push_back(
                    {c.value("keyin", ""), uint32_t(std::stoul(c.value("number", "0"), nullptr, 0))});
        if (j.contains("sprites"))
            for (auto& [key, s] : j["sprites"].items()) {
                SpriteData d;
                std::vector<std::string> rows = s.value("rows", std::vector<std::string>{});
                std::map<char, uint32_t> palette;
                if (s.contains("palette"))
                    for (auto& [ch, col] : s["palette"].items())
                        if (!ch.empty()) palette[ch[0]] = ParseColour(col.get<std::string>());
                d.height = int(rows.size());
                for (auto& r : rows) d.width = std::max(d.width, int(r.size()));
                // Starting fully transparent pads short rows and covers characters without a
                // palette entry. Rows "ab" and "c" make a 2 by 2 sprite where 'c' is pixel 1 * 2 +
                // 0 = 2 and pixel 3 stays transparent.
                d.pixels.assign(size_t(d.width) * d.height, 0xFF000000u);
                for (int y = 0; y < d.height; ++y)
                    for (int x = 0; x < int(rows[y].size()); ++x) {
                        auto it = palette.find(rows[y][x]);
                        if (it != palette.end()) d.pixels[size_t(y) * d.width + x] = it->second;
                    }
                sprites[std::stoi(key)] = std::move(d);
            }
        if (j.contains("resources"))
            for (auto& r : j["resources"]) {
                std::vector<uint8_t> bytes;
                if (!FromHex(r.value("hex", ""), &bytes)) {
                    if (error) *error = "bad resource data in " + p;
                    return false;
                }
                resources[{StringToType(r.value("type", "")), r.value("id", 0)}] = std::move(bytes);
            }
        for (const char* section : {"itemLists", "dialogs"})
            if (j.contains(section))
                for (auto& [key, def] : j[section].items()) {
                    size_t colon = key.find(':');
                    // Keys have the form of a four-character type, a colon and the id, such as
                    // "abcd:12"; a key with its first colon elsewhere is skipped. This section
                    // runs after "resources", so an equal key there is overwritten.
                    if (colon != 4) continue;
                    std::string text = def.dump();
                    auto k = std::make_pair(StringToType(key.substr(0, 4)), std::stoi(key.substr(5)));
                    resources[k] = std::vector<uint8_t>(text.begin(), text.end());
                    derived[k] = true;
                }
    } catch (const std::exception& e) {
        if (error) *error = std::string("bad resource file ") + p + ": " + e.what();
        return false;
    }
    return true;
}

bool RscFile::Save() const {
    // After a missing file was allowed, rawJson is empty and the output starts from an empty
    // object.
    json j = rawJson.empty() ? json::object() : json::parse(rawJson, nullptr, false);
    if (j.is_discarded() || !j.is_object()) j = json::object();
    json list = json::array();
    for (const auto& [key, bytes] : resources)
        if (!derived.count(key))
            list.push_back({{"type", TypeToString(key.first)},
                            {"id", key.second},
                            {"size", bytes.size()},
                            {"hex", ToHex(bytes)}});
    j["resources"] = list;
    std::string error;
    return ReplaceFile(path, j.dump(1) + "\n", &error);
}

}  // namespace velahost
