# The hardening that Debian's build flags ask for (dpkg-buildflags with hardening=+all), in every
# build of the project's own code unless -DPTZLINK_HARDENING=OFF: position-independent executables,
# the strong stack protector, fortified C library calls (_FORTIFY_SOURCE=2, only where the build
# optimises, which it needs), and relocations made read-only and bound at start (relro, now).
# Each flag is used only when the compiler or linker takes it, so any compiler builds; the Windows
# build keeps its own defaults, and the sanitizer builds leave fortification to the sanitizers.
option(PTZLINK_HARDENING "Build with Debian's hardening flags (PIE, stack protector, fortify, relro, now)" ON)
if(NOT PTZLINK_HARDENING OR WIN32)
  return()
endif()

include(CheckPIESupported)
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# Executables of targets with POSITION_INDEPENDENT_CODE (all of ours) link with -pie.
check_pie_supported(OUTPUT_VARIABLE ptz_pie_output LANGUAGES C CXX)

check_cxx_compiler_flag(-fstack-protector-strong PTZLINK_HAS_STACK_PROTECTOR_STRONG)
if(PTZLINK_HAS_STACK_PROTECTOR_STRONG)
  add_compile_options(-fstack-protector-strong)
endif()

if(SANITIZE STREQUAL "")
  # -U first: some compilers define _FORTIFY_SOURCE themselves, and a second definition warns.
  set(ptz_optimised $<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>)
  add_compile_options($<${ptz_optimised}:-U_FORTIFY_SOURCE> $<${ptz_optimised}:-D_FORTIFY_SOURCE=2>)
endif()

check_linker_flag(CXX "LINKER:-z,relro" PTZLINK_HAS_RELRO)
check_linker_flag(CXX "LINKER:-z,now" PTZLINK_HAS_BIND_NOW)
if(PTZLINK_HAS_RELRO)
  add_link_options("LINKER:-z,relro")
endif()
if(PTZLINK_HAS_BIND_NOW)
  add_link_options("LINKER:-z,now")
endif()
