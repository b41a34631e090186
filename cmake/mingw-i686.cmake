# Cross-build for 32-bit Windows with Debian's i686 mingw-w64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TOOLCHAIN_PREFIX i686-w64-mingw32)
# The posix thread model by default: GoogleTest, built for the target too,
# needs std::mutex, which the win32 model of GCC 12 lacks. The program itself
# is built with the win32 model (mingw-i686-win32.cmake), whose run-time
# needs no thread library: it has one thread. Either way linked statically,
# so nothing needs a DLL beyond the system's own.
if(NOT PELLOW_MINGW_THREADS)
  set(PELLOW_MINGW_THREADS posix)
endif()
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-${PELLOW_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-${PELLOW_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
