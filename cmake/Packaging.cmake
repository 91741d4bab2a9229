# Packages made by CPack from the install rules.
#   Linux:   cpack -G DEB  -> libptzlink<major>, libptzlink-dev, ptzlink-tools, navlens-devkit
#   Windows: cpack -G ZIP  -> Ptzlink-<version>-win64.zip (the DLL, its import library, Ptzlink.h, Ptzlink.def)
set(CPACK_PACKAGE_NAME ptzlink)
set(CPACK_PACKAGE_VENDOR "Ptzlink developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pan/tilt/zoom camera control library")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Ptzlink-${PROJECT_VERSION}-win64)
  set(CPACK_COMPONENTS_ALL library development)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  include(CPack)
  return()
endif()

# The Maintainer of the Debian packages: whoever builds and signs them for a distribution sets it
# (Debian's tools take DEBFULLNAME and DEBEMAIL from the environment, and so does the default).
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(ptz_maintainer_default "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(ptz_maintainer_default "Ptzlink developers <ptzlink-developers@example.org>")
endif()
set(PTZLINK_PACKAGE_MAINTAINER "${ptz_maintainer_default}" CACHE STRING
  "Maintainer of the Debian packages, as 'Name <address>'")
set(CPACK_PACKAGE_CONTACT "${PTZLINK_PACKAGE_MAINTAINER}")

set(ptz_lib_package libptzlink${PROJECT_VERSION_MAJOR})
set(ptz_exact "(= ${PROJECT_VERSION})")

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development tools)
if(TARGET navlens AND TARGET velahost-run)
  list(APPEND CPACK_COMPONENTS_ALL devkit)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE ptzlink)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installed programs and libraries carry no symbol tables (the build tree keeps them).
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps resolves libPtzlink.so.<major> in the build tree; the dependency on our own
# package is written out below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})

# Each package's description: its own synopsis on the first line, then lines under 80 columns.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${ptz_lib_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The library package tells dpkg-shlibdeps of other packages which package provides libPtzlink.so.1.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION "pan/tilt/zoom camera control library
Steers Canon VC-C, Sony VISCA, Pelco-D and further pan/tilt/zoom heads on
serial ports through 36 plain C functions, and follows a face in the camera's
picture.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libptzlink-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${ptz_lib_package} ${ptz_exact}")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "development files of the pan/tilt/zoom camera library
The header Ptzlink.h, the link name, the CMake package (find_package(Ptzlink)
gives Ptzlink::Ptzlink) and the pkg-config file ptzlink.pc.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ptzlink-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${ptz_lib_package} ${ptz_exact}")
# ptzctl track and ptzweb --source decode video with the ffmpeg program.
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tool, web panel and simulator for PTZ cameras
ptzctl steers the configured cameras from the command line; ptzweb serves a web
page that steers and shows them; camsim simulates cameras of every supported
protocol on pseudo-terminals.")

set(CPACK_DEBIAN_DEVKIT_PACKAGE_NAME navlens-devkit)
set(CPACK_DEBIAN_DEVKIT_PACKAGE_SECTION devel)
# The stand-in host sets the text of its dialogs in DejaVu Sans.
set(CPACK_DEBIAN_DEVKIT_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_DEVKIT_DESCRIPTION "navlens plug-in with the stand-in CAD host
The navlens camera-navigation plug-in and its resource file, the stand-in
host's library, API headers and sample scenes, and velahost-run, which loads a
plug-in and drives it with scripted sessions.")

# Every package carries the copyright file and the changelog in /usr/share/doc/<package>.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
set(ptz_changelog ${CMAKE_BINARY_DIR}/debian/changelog)
if(PTZLINK_GZIP)
  ptz_gzip(${ptz_changelog} ${ptz_changelog}.gz)
  set(ptz_changelog ${ptz_changelog}.gz)
endif()
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${ptz_changelog}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()

# CPack gives a package with a shared library in /usr/lib maintainer scripts that run ldconfig;
# Debian wants the ldconfig trigger instead. The script rebuilds the library package that way.
set(CPACK_PTZ_LIBRARY_PACKAGE ${ptz_lib_package})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/LdconfigTrigger.cmake)

include(CPack)
