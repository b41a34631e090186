# The program's resources: the icons and the About box's banner are drawn at
# build time by small generators, which have to run on the build machine.
# This file is included inside the cross build, whose compiler makes Windows
# programs only, so the generators are compiled with the host's own C++
# compiler by custom commands.
#
# Sets PELLOW_RESOURCES: the resource script (plus the generated pictures, so
# that every generator orders them before the resource compiler runs), and
# PELLOW_RES_OUT, the folder of the generated files (banner.h and icons.h
# there give the pictures' checksums to the Windows tests). The icon
# generator compresses with the build machine's zlib.

find_program(PELLOW_HOST_CXX NAMES c++ g++ clang++ REQUIRED
  DOC "C++ compiler of the build machine, for build-time tools")

set(PELLOW_RES_DIR ${CMAKE_SOURCE_DIR}/res)
set(PELLOW_RES_OUT ${CMAKE_BINARY_DIR}/res)
set(PELLOW_ICONGEN ${CMAKE_BINARY_DIR}/tools/icongen)
set(PELLOW_ICONS ${PELLOW_RES_OUT}/online.ico ${PELLOW_RES_OUT}/offline.ico ${PELLOW_RES_OUT}/icons.h)
set(PELLOW_BANNERGEN ${CMAKE_BINARY_DIR}/tools/bannergen)
set(PELLOW_BANNER ${PELLOW_RES_OUT}/banner.bmp ${PELLOW_RES_OUT}/banner2x.bmp ${PELLOW_RES_OUT}/banner.h)
set(PELLOW_BITMAP16_H ${CMAKE_SOURCE_DIR}/tools/common/Bitmap16.h)

file(MAKE_DIRECTORY ${PELLOW_RES_OUT} ${CMAKE_BINARY_DIR}/tools)

add_custom_command(
  OUTPUT ${PELLOW_ICONGEN}
  COMMAND ${PELLOW_HOST_CXX} -std=c++20 -O2 ${PELLOW_WARNINGS}
          ${CMAKE_SOURCE_DIR}/tools/icongen/icongen.cpp -o ${PELLOW_ICONGEN} -lz
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/icongen/icongen.cpp ${PELLOW_BITMAP16_H}
  COMMENT "Building the icon generator for the build machine"
  VERBATIM)

add_custom_command(
  OUTPUT ${PELLOW_ICONS}
  COMMAND ${PELLOW_ICONGEN} ${PELLOW_RES_OUT}
  DEPENDS ${PELLOW_ICONGEN}
  COMMENT "Drawing the tray icons"
  VERBATIM)

add_custom_command(
  OUTPUT ${PELLOW_BANNERGEN}
  COMMAND ${PELLOW_HOST_CXX} -std=c++20 -O2 ${PELLOW_WARNINGS}
          ${CMAKE_SOURCE_DIR}/tools/bannergen/bannergen.cpp -o ${PELLOW_BANNERGEN}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/bannergen/bannergen.cpp ${PELLOW_BITMAP16_H}
  COMMENT "Building the banner generator for the build machine"
  VERBATIM)

# The generator checks its encoder before it writes, so a faulty encoding
# stops the build here rather than showing a broken picture.
add_custom_command(
  OUTPUT ${PELLOW_BANNER}
  COMMAND ${PELLOW_BANNERGEN} ${PELLOW_RES_OUT}
  DEPENDS ${PELLOW_BANNERGEN}
  COMMENT "Drawing the About box's banner"
  VERBATIM)

set(PELLOW_RC ${PELLOW_RES_DIR}/Pellowdraxim.rc)

# The manifest names the program's version, from VERSION (cmake/Version.cmake).
set(PELLOW_MANIFEST ${PELLOW_RES_OUT}/Pellowdraxim.manifest)
configure_file(${PELLOW_RES_DIR}/Pellowdraxim.manifest.in ${PELLOW_MANIFEST} @ONLY)

# windres finds the pictures, the manifest, resource.h and PellowVersion.h
# through its include path, and the script is compiled again whenever one of
# them changes.
set_source_files_properties(${PELLOW_RC} PROPERTIES
  INCLUDE_DIRECTORIES "${PELLOW_RES_OUT};${PELLOW_RES_DIR};${PELLOW_GENERATED_DIR}"
  OBJECT_DEPENDS "${PELLOW_ICONS};${PELLOW_BANNER};${PELLOW_RES_DIR}/resource.h;${PELLOW_MANIFEST};${PELLOW_GENERATED_DIR}/PellowVersion.h")

# The pictures are listed as sources too: they are not compiled, but a
# target whose sources include a custom command's outputs runs that command
# before it compiles anything, with Makefiles and Ninja alike. Only one
# target of a build folder may list them (the program in its own build, the
# Windows tests in theirs); a second target with the same outputs would let
# a parallel Makefile build run a generator twice at once.
set(PELLOW_RESOURCES ${PELLOW_RC} ${PELLOW_ICONS} ${PELLOW_BANNER})
