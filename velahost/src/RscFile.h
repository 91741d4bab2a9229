// A resource file of the host's own format (JSON): string lists, the key-in command table,
// dialogs, item lists, sprites and typed binary resources. Used for plug-in resource files and
// the user preference file. Not thread-safe.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "velahost/XenTypes.h"

namespace velahost {

struct StringEntry {
    std::string text;
    int info = 0;
};

struct SpriteData {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xTTBBGGRR
};

struct CommandWord {
    std::string keyin;  // key-in words, lower case, single blanks
    uint32_t number = 0;
};

class RscFile {
  public:
    // Reads path; a missing file is an empty file when allowMissing (for the preference file).
    // False with *error on a parse error.
    bool Load(const std::string& path, bool allowMissing, std::string* error);
    // Writes the typed resources (and everything else) back, replacing the file as a whole.
    bool Save() const;

    std::string path;
    bool writable = false;
    bool dirty = false;                                     // changed since loaded or saved
    std::map<int, std::map<int, StringEntry>> stringLists;  // list id -> entry number -> entry
    std::vector<CommandWord> commandTable;
    std::map<int, SpriteData> sprites;
    std::map<std::pair<uint32_t, int>, std::vector<uint8_t>> resources;  // (type, id) -> bytes
    std::map<std::pair<uint32_t, int>, bool> derived;  // item lists and dialogs mirrored as resources
    std::string rawJson;  // dialogs and item lists are kept as text for the dialog engine
};

std::string TypeToString(uint32_t type);
uint32_t StringToType(const std::string& text);

}  // namespace velahost
