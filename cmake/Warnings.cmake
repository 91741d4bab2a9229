# Warnings are on everywhere in the project's own code; our CI makes them errors (PTZLINK_WERROR),
# a user's build never does.
option(PTZLINK_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(PTZLINK_WERROR)
  add_compile_options(-Werror -Wno-error=deprecated-declarations)
endif()

if(NOT SANITIZE STREQUAL "")
  add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SANITIZE})
  if(SANITIZE MATCHES "undefined")
    # The vptr check sets up its runtime lazily through dlsym on its first cache miss. When that
    # happens on a library thread while dlclose runs the library's destructor (which joins that
    # thread under the loader lock), the process deadlocks. Every other UBSan check stays on.
    add_compile_options(-fno-sanitize=vptr)
  endif()
endif()
