# Installation of Ptzlink: the shared library (component "library"), and for developers the
# header, the import library or link name, the CMake package Ptzlink::Ptzlink and ptzlink.pc
# (component "development").
include(CMakePackageConfigHelpers)

set(PTZLINK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ptzlink)

# The installed tools that link libPtzlink find it in the library folder of their own prefix,
# wherever the tree is installed (cmake --install --prefix) or moved: their run path.
file(RELATIVE_PATH ptz_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(PTZLINK_TOOLS_RPATH "$ORIGIN/${ptz_bin_to_lib}")

install(TARGETS Ptzlink EXPORT PtzlinkTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_SKIP
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
if(WIN32)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/api/Ptzlink.def DESTINATION ${CMAKE_INSTALL_LIBDIR}
    COMPONENT development)
else()
  install(TARGETS Ptzlink LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development NAMELINK_ONLY)
endif()

install(EXPORT PtzlinkTargets NAMESPACE Ptzlink:: DESTINATION ${PTZLINK_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/package/PtzlinkConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/package/PtzlinkConfig.cmake INSTALL_DESTINATION ${PTZLINK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/package/PtzlinkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/PtzlinkConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/package/PtzlinkConfigVersion.cmake
  DESTINATION ${PTZLINK_CMAKE_DIR} COMPONENT development)

# ptzlink.pc finds its prefix from its own place, so the installed tree may be moved (or installed
# with cmake --install --prefix).
if(NOT WIN32)
  set(PTZLINK_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH PTZLINK_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${PTZLINK_PC_DIR} ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" PTZLINK_PC_TO_PREFIX "${PTZLINK_PC_TO_PREFIX}")
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/package/ptzlink.pc.in ${CMAKE_CURRENT_BINARY_DIR}/package/ptzlink.pc
    @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/ptzlink.pc DESTINATION ${PTZLINK_PC_DIR}
    COMPONENT development)
endif()
