# Warnings are errors everywhere in the project's own code.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)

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
