# Windows build: Pellowdraxim.exe, its own tests to run under Wine, and the
# end-to-end helpers (simulated dial-up DLL, driver).
enable_language(RC)

set(PELLOW_WIN_DEFS WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0501 WINVER=0x0501)
set(PELLOW_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

add_library(pellow_win32 STATIC
  src/platform/win32/Win32Text.cpp
  src/platform/win32/Win32Profile.cpp
  src/platform/win32/Win32Ras.cpp
  src/platform/win32/Win32Desktop.cpp
  src/platform/win32/Win32System.cpp
  src/platform/win32/Win32Window.cpp
  src/platform/win32/Win32Ports.cpp
  src/platform/win32/Owned.cpp
  src/platform/win32/Trace.cpp
  src/platform/win32/Win32Constants.cpp
)
target_link_libraries(pellow_win32 PUBLIC pellow_core rasapi32 shell32 user32 kernel32 advapi32 winmm comdlg32 ole32)
target_compile_definitions(pellow_win32 PUBLIC ${PELLOW_WIN_DEFS})
target_compile_options(pellow_win32 PRIVATE ${PELLOW_WARNINGS})
target_compile_definitions(pellow_core PUBLIC ${PELLOW_WIN_DEFS})

include(cmake/Resources.cmake)
target_include_directories(pellow_win32 PRIVATE ${PELLOW_RES_DIR})

add_executable(Pellowdraxim WIN32 src/platform/win32/WinMain.cpp ${PELLOW_RESOURCES})
target_link_libraries(Pellowdraxim PRIVATE pellow_win32)
target_compile_options(Pellowdraxim PRIVATE ${PELLOW_WARNINGS})
target_link_options(Pellowdraxim PRIVATE ${PELLOW_STATIC_RUNTIME} -municode)

# GoogleTest from Debian's source package, built for the target.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB PELLOW_WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*.cpp)
add_executable(win32_tests ${PELLOW_WIN_TESTS})
target_include_directories(win32_tests PRIVATE tests)
target_link_libraries(win32_tests PRIVATE pellow_win32 gtest gtest_main)
target_link_options(win32_tests PRIVATE ${PELLOW_STATIC_RUNTIME})
target_compile_options(win32_tests PRIVATE ${PELLOW_WARNINGS} -Wno-sign-conversion -Wno-conversion -Wno-null-dereference)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(tests/e2e)
endif()
