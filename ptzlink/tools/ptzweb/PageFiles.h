// PageFiles: the panel's page (HTML, CSS, JavaScript), built into the program from page/, so that
// serving it never touches the file system.
#pragma once

#include <string_view>
#include <vector>

namespace ptzweb {

struct PageFile {
    const char* path;  // "/index.html", "/app.js" ...
    const char* type;  // its content type
    std::string_view body;
};

// Every file of the page.
const std::vector<PageFile>& PageFiles();

}  // namespace ptzweb
