# GoogleTest: the system package on Linux, built from Debian's source tree when cross-compiling.
if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# project_add_gtest(NAME name SOURCES ... [LIBS ...] [LABELS ...])
# Builds one GoogleTest binary and registers each of its tests with CTest (natively), or the
# whole binary as one test when cross-compiled.
function(project_add_gtest)
  cmake_parse_arguments(T "" "NAME;WORKING_DIRECTORY" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under the emulator (Wine) every process start costs seconds: run each binary once, whole.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 600)
  else()
    gtest_discover_tests(${T_NAME}
      WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
      DISCOVERY_TIMEOUT 120
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
  endif()
endfunction()

# With clang, -DPTZLINK_FUZZERS=ON builds the libFuzzer targets (scripts/test.sh fuzz runs them).
# project_add_fuzzer(name sources...): the fuzz entry and the sources it checks, compiled with the
# fuzzer's instrumentation and ASan+UBSan (any report ends the run) and nothing else of the library.
option(PTZLINK_FUZZERS "Build the libFuzzer targets (clang only)" OFF)
if(PTZLINK_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "PTZLINK_FUZZERS needs clang; no fuzz target is built")
endif()
if(PTZLINK_FUZZERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_custom_target(fuzzers)
endif()
function(project_add_fuzzer name)
  if(NOT TARGET fuzzers)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
    -Wno-unused-private-field)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(fuzzers ${name})
endfunction()
