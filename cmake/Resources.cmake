# The program's resources: the icons are drawn at build time by a small
# generator, which has to run on the build machine. This file is included
# inside the cross build, whose compiler makes Windows programs only, so the
# generator is compiled with the host's own C++ compiler by a custom command.
#
# Sets PELLOW_RESOURCES: the resource script (plus the generated icons, so
# that every generator orders them before the resource compiler runs).

find_program(PELLOW_HOST_CXX NAMES c++ g++ clang++ REQUIRED
  DOC "C++ compiler of the build machine, for build-time tools")

set(PELLOW_RES_DIR ${CMAKE_SOURCE_DIR}/res)
set(PELLOW_RES_OUT ${CMAKE_BINARY_DIR}/res)
set(PELLOW_ICONGEN ${CMAKE_BINARY_DIR}/tools/icongen)
set(PELLOW_ICONS ${PELLOW_RES_OUT}/online.ico ${PELLOW_RES_OUT}/offline.ico)

file(MAKE_DIRECTORY ${PELLOW_RES_OUT} ${CMAKE_BINARY_DIR}/tools)

add_custom_command(
  OUTPUT ${PELLOW_ICONGEN}
  COMMAND ${PELLOW_HOST_CXX} -std=c++20 -O2 ${PELLOW_WARNINGS}
          ${CMAKE_SOURCE_DIR}/tools/icongen/icongen.cpp -o ${PELLOW_ICONGEN}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/icongen/icongen.cpp
  COMMENT "Building the icon generator for the build machine"
  VERBATIM)

add_custom_command(
  OUTPUT ${PELLOW_ICONS}
  COMMAND ${PELLOW_ICONGEN} ${PELLOW_RES_OUT}
  DEPENDS ${PELLOW_ICONGEN}
  COMMENT "Drawing the tray icons"
  VERBATIM)

set(PELLOW_RC ${PELLOW_RES_DIR}/Pellowdraxim.rc)

# windres finds the icons, the manifest and resource.h through its include
# path, and the script is compiled again whenever one of them changes.
set_source_files_properties(${PELLOW_RC} PROPERTIES
  INCLUDE_DIRECTORIES "${PELLOW_RES_OUT};${PELLOW_RES_DIR}"
  OBJECT_DEPENDS "${PELLOW_ICONS};${PELLOW_RES_DIR}/resource.h;${PELLOW_RES_DIR}/Pellowdraxim.manifest")

# The .ico files are listed as sources too: they are not compiled, but a
# target whose sources include a custom command's outputs runs that command
# before it compiles anything, with Makefiles and Ninja alike. Only the
# program lists them; a second target with the same outputs would let a
# parallel Makefile build run the generator twice at once.
set(PELLOW_RESOURCES ${PELLOW_RC} ${PELLOW_ICONS})
