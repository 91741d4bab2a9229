# Writes OUT, a C++ file defining `std::string_view ptzweb::FUNCTION()` with the bytes of the file IN,
# declared in HEADER. Run as: cmake -DIN=... -DOUT=... -DFUNCTION=... -DHEADER=... -P EmbedBytes.cmake
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlength)
math(EXPR length "${hexlength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(name ${IN} NAME)
file(WRITE ${OUT}.tmp "// Made by EmbedBytes.cmake from ${name}.\n#include \"${HEADER}\"\n\n"
  "namespace ptzweb {\nnamespace {\n\nconst unsigned char kBytes[${length}] = {\n    ${bytes}\n};\n\n}  // namespace\n\n"
  "std::string_view ${FUNCTION}() {\n    return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};\n}\n\n"
  "}  // namespace ptzweb\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
