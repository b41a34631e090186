# The i686 cross build with the win32 thread model, for the program alone
# (see mingw-i686.cmake).
set(PELLOW_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
