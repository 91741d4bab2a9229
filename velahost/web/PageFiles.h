// The files of the live page, built into the program (PageFiles.cpp is generated from page/).
#pragma once

#include <string_view>
#include <vector>

namespace velahost::web {

struct PageFile {
    std::string_view path;  // "/index.html", "/app.js", ...
    std::string_view type;  // its media type
    std::string_view body;
};

const std::vector<PageFile>& PageFiles();

}  // namespace velahost::web
