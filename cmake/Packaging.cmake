# Packages made by CPack from the install rules.
#   Linux:   cpack -G DEB  -> libptzlink<major>, libptzlink-dev, ptzlink-tools, navlens-devkit
#   Windows: cpack -G ZIP  -> Ptzlink-<version>-win64.zip (the DLL, its import library, Ptzlink.h, Ptzlink.def)
set(CPACK_PACKAGE_NAME ptzlink)
set(CPACK_PACKAGE_VENDOR "Ptzlink developers")
set(CPACK_PACKAGE_CONTACT "Ptzlink developers <ptzlink@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pan/tilt/zoom camera control library")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES OFF)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Ptzlink-${PROJECT_VERSION}-win64)
  set(CPACK_COMPONENTS_ALL library development)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  include(CPack)
  return()
endif()

set(ptz_lib_package libptzlink${PROJECT_VERSION_MAJOR})
set(ptz_exact "(= ${PROJECT_VERSION})")

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development tools)
if(TARGET navlens AND TARGET velahost-run)
  list(APPEND CPACK_COMPONENTS_ALL devkit)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps resolves libPtzlink.so.<major> in the build tree; the dependency on our own
# package is written out below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${ptz_lib_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The library package tells dpkg-shlibdeps of other packages which package provides libPtzlink.so.1.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "Pan/tilt/zoom camera control library
 Steers Canon VC-C, Sony VISCA, Pelco-D and further pan/tilt/zoom heads on serial
 ports through 36 plain C functions, and follows a face in the camera's picture.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libptzlink-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${ptz_lib_package} ${ptz_exact}")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Pan/tilt/zoom camera control library - development files
 The header Ptzlink.h, the link name, the CMake package (find_package(Ptzlink) gives
 Ptzlink::Ptzlink) and the pkg-config file ptzlink.pc.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ptzlink-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${ptz_lib_package} ${ptz_exact}")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Pan/tilt/zoom camera control library - tools
 ptzctl steers the configured cameras from the command line; camsim simulates
 cameras of every supported protocol on pseudo-terminals.")

set(CPACK_DEBIAN_DEVKIT_PACKAGE_NAME navlens-devkit)
set(CPACK_DEBIAN_DEVKIT_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_DEVKIT_DESCRIPTION "navlens plug-in with the stand-in CAD host
 The navlens camera-navigation plug-in and its resource file, the stand-in host's
 library, API headers and sample scenes, and velahost-run, which loads a plug-in
 and drives it with scripted sessions.")

include(CPack)
