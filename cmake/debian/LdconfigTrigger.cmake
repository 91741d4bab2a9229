# Run by CPack after it made the Debian packages (CPACK_POST_BUILD_SCRIPTS). CPack gives a package
# with a shared library in /usr/lib the maintainer scripts postinst and postrm, which only run
# ldconfig; Debian wants the ldconfig trigger instead. The library package
# (CPACK_PTZ_LIBRARY_PACKAGE) is rebuilt with dpkg-deb: the same files and control, a triggers
# file in place of the two scripts.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(DPKG_DEB dpkg-deb)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${deb} NAME)
  if(NOT name MATCHES "^${CPACK_PTZ_LIBRARY_PACKAGE}_.*\\.deb$")
    continue()
  endif()
  if(NOT DPKG_DEB)
    message(FATAL_ERROR "dpkg-deb is needed to give ${name} its ldconfig trigger")
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/ldconfig-trigger)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --raw-extract ${name}: ${result}")
  endif()
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build ${tree} ${deb}
    OUTPUT_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --build ${name}: ${result}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
