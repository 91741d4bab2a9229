# Turns the committed cascade table file into compiled-in data.
set(face_table ${CMAKE_CURRENT_LIST_DIR}/model/face_cascade.ptzc)
set(face_table_cpp ${CMAKE_CURRENT_BINARY_DIR}/face/DefaultCascadeData.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${face_table})
file(READ ${face_table} face_hex HEX)
string(LENGTH "${face_hex}" face_hex_len)
math(EXPR face_size "${face_hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," face_bytes "${face_hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" face_bytes "${face_bytes}")
file(WRITE ${face_table_cpp}.tmp
  "#include <cstddef>\n#include <cstdint>\nnamespace ptz {\n"
  "extern const uint8_t kDefaultCascadeData[];\nextern const size_t kDefaultCascadeSize;\n"
  "const uint8_t kDefaultCascadeData[] = {\n${face_bytes}\n};\n"
  "const size_t kDefaultCascadeSize = ${face_size};\n}\n")
configure_file(${face_table_cpp}.tmp ${face_table_cpp} COPYONLY)
list(APPEND PTZ_EXTRA_SOURCES ${face_table_cpp})

# The per-frame loops are worth full optimisation even in builds that default to -O2.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/FacePipeline.cpp ${CMAKE_CURRENT_LIST_DIR}/FaceDetector.cpp
    PROPERTIES COMPILE_OPTIONS "-O3")
endif()

# The AVX2 and AVX-512 loops on 64-bit Windows: the Windows ABI keeps the stack only 16-byte
# aligned, and GCC spills 32- and 64-byte registers there with aligned moves. An assembler that
# turns every aligned vector move into an unaligned one (binutils 2.38 and later) makes them
# safe; without one the Windows build keeps to SSE2.
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag("-Wa,-muse-unaligned-vector-move" PTZ_HAS_UNALIGNED_VECTOR_MOVE)
  if(PTZ_HAS_UNALIGNED_VECTOR_MOVE)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/PixelKernelsAvx2.cpp
      ${CMAKE_CURRENT_LIST_DIR}/PixelKernelsAvx512.cpp PROPERTIES
      COMPILE_OPTIONS "-Wa,-muse-unaligned-vector-move" COMPILE_DEFINITIONS PTZ_FACE_WIN64_VECTORS=1)
  endif()
endif()
