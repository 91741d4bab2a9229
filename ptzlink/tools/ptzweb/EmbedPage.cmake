# Writes OUT, a C++ file defining ptzweb::PageFiles() with the bytes of FILES (a list of files in
# page/, separated by "|"). Run as: cmake -DOUT=... -DFILES=a|b -P EmbedPage.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(entries "")
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  get_filename_component(ext ${file} EXT)
  if(ext STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(ext STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    set(type "text/javascript; charset=utf-8")
  endif()
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hexlength)
  math(EXPR length "${hexlength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND entries "    {\"/${name}\", \"${type}\", std::string_view(\"${escaped}\", ${length})},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Made by EmbedPage.cmake from page/.\n#include \"ptzlink/tools/ptzweb/PageFiles.h\"\n\n"
  "namespace ptzweb {\n\nconst std::vector<PageFile>& PageFiles() {\n"
  "    static const std::vector<PageFile> files = {\n${entries}    };\n    return files;\n}\n\n}  // namespace ptzweb\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
