# Manual pages and other files installed compressed, as Debian wants them (gzip -9n: the most
# compression and no name or time in the header, so that builds are reproducible).
#   ptz_gzip(IN OUT)                       builds OUT, IN compressed, with every build (needs
#                                          PTZLINK_GZIP, the gzip program)
#   ptz_install_man_page(PAGE COMPONENT TARGET)
#       installs PAGE (name.N) into share/man/manN, compressed when there is a gzip program, and
#       with the tests adds one that PAGE names every option and subcommand of TARGET's --help
find_program(PTZLINK_GZIP gzip)

function(ptz_gzip in out)
  get_filename_component(name ${out} NAME)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} "-DGZIP=${PTZLINK_GZIP}" "-DIN=${in}" "-DOUT=${out}" -P ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake
    DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/Gzip.cmake VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

function(ptz_install_man_page page component program)
  get_filename_component(name ${page} NAME)
  if(BUILD_TESTING)
    add_test(NAME man_page_${name} COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${program}>" "-DPAGE=${page}"
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckManPage.cmake)
    set_tests_properties(man_page_${name} PROPERTIES LABELS tools)
  endif()
  string(REGEX MATCH "[1-9]$" section ${name})
  if(PTZLINK_GZIP)
    ptz_gzip(${page} ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
      COMPONENT ${component})
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
  endif()
endfunction()
