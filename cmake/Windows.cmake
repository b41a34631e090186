# Windows build. With the default (posix thread model) toolchain: the
# platform layer with its own tests to run under Wine, and the end-to-end
# helpers (simulated dial-up DLL, driver); the program itself comes from a
# nested build of this same tree with the win32 thread model (below), copied
# to the top of this build folder. With the win32 toolchain: the program only.
enable_language(RC)

set(PELLOW_WIN_DEFS WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0501 WINVER=0x0501)
set(PELLOW_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

if(PELLOW_MINGW_THREADS STREQUAL "win32")
  set(PELLOW_PROGRAM_BUILD ON)
else()
  set(PELLOW_PROGRAM_BUILD OFF)
endif()

# The most the stripped program may weigh: scripts/size.sh (the test
# command, or the size target below) fails past it.
set(PELLOW_SIZE_BUDGET 204800 CACHE STRING "Bytes the stripped MinSizeRel program may take at most")

# Every failure message sends the user to ErrorList.html, so the list lies
# beside the program in each build folder too, for a run from there.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/ErrorList.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/ErrorList.html ${CMAKE_BINARY_DIR}/ErrorList.html
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/ErrorList.html
  COMMENT "Copying ErrorList.html beside the program"
  VERBATIM)
add_custom_target(pellow_error_list ALL DEPENDS ${CMAKE_BINARY_DIR}/ErrorList.html)

add_library(pellow_win32 STATIC
  src/platform/win32/Win32Profile.cpp
  src/platform/win32/Win32Ras.cpp
  src/platform/win32/Win32Desktop.cpp
  src/platform/win32/Win32AppShell.cpp
  src/platform/win32/Win32Power.cpp
  src/platform/win32/Win32Clock.cpp
  src/platform/win32/Win32Window.cpp
  src/platform/win32/Win32DialogHost.cpp
  src/platform/win32/Win32Dialogs.cpp
  src/platform/win32/Win32Shell.cpp
  src/platform/win32/Win32WindowTree.cpp
  src/platform/win32/Win32Sound.cpp
  src/platform/win32/PostedEvents.cpp
  src/platform/win32/Win32LogFile.cpp
  src/platform/win32/Win32HistoryFile.cpp
  src/platform/win32/Win32FileChooser.cpp
  src/platform/win32/Win32CurrentDirectory.cpp
  src/platform/win32/Owned.cpp
  src/platform/win32/Trace.cpp
  src/platform/win32/CrashGuard.cpp
  src/platform/win32/SystemLibrary.cpp
  src/platform/win32/Win32Constants.cpp
)
# WINMM and COMDLG32 are not imported: SystemLibrary.h loads them when needed.
target_link_libraries(pellow_win32 PUBLIC pellow_core rasapi32 shell32 user32 kernel32 advapi32 ole32)
target_compile_definitions(pellow_win32 PUBLIC ${PELLOW_WIN_DEFS})
target_compile_options(pellow_win32 PRIVATE ${PELLOW_WARNINGS})
foreach(lib ${PELLOW_CORE_LIBS})
  target_compile_definitions(${lib} PUBLIC ${PELLOW_WIN_DEFS})
endforeach()

if(PELLOW_PROGRAM_BUILD)
  include(cmake/Resources.cmake)
  target_include_directories(pellow_win32 PRIVATE ${PELLOW_RES_DIR})

  # Each function and datum in a section of its own, so the link keeps only
  # what the program reaches.
  set(PELLOW_SECTIONS -ffunction-sections -fdata-sections)
  # Nothing in the program catches an exception (RuntimeFailures.cpp ends it
  # wherever the library would throw), so its code carries neither the
  # exception machinery nor the unwind tables that only a throw would read.
  list(APPEND PELLOW_SECTIONS -fno-exceptions -fno-asynchronous-unwind-tables)
  # Nor type information, which only dynamic_cast, typeid and a catch read.
  # Every local static the program initialises at run time is first reached
  # on the window's thread (the dial-up callback thread and the crash guard's
  # touch none), so their initialisation needs no lock; the run-time's lock
  # would bring the exception machinery back with its error for a recursive
  # initialisation.
  list(APPEND PELLOW_SECTIONS -fno-rtti -fno-threadsafe-statics)
  foreach(lib ${PELLOW_CORE_LIBS})
    target_compile_options(${lib} PRIVATE ${PELLOW_SECTIONS})
  endforeach()
  target_compile_options(pellow_win32 PRIVATE ${PELLOW_SECTIONS})

  # RuntimeFailures.cpp is a source of the program, not of the library, so
  # that it is linked before the run-time library is searched.
  add_executable(Pellowdraxim WIN32 src/platform/win32/WinMain.cpp src/platform/win32/RuntimeFailures.cpp
                 ${PELLOW_RESOURCES})
  target_link_libraries(Pellowdraxim PRIVATE pellow_win32)
  target_compile_options(Pellowdraxim PRIVATE ${PELLOW_WARNINGS} ${PELLOW_SECTIONS})
  target_link_options(Pellowdraxim PRIVATE ${PELLOW_STATIC_RUNTIME} -municode -Wl,--gc-sections)
  add_dependencies(Pellowdraxim pellow_error_list)

  # A test-only build of the same program whose launch list can crash it on
  # purpose (tests/e2e/faults), for the end-to-end tests of what a crash
  # leaves behind. Never shipped.
  add_executable(Pellowdraxim_faults WIN32 src/platform/win32/WinMain.cpp src/platform/win32/RuntimeFailures.cpp
                 ${PELLOW_RESOURCES})
  target_compile_definitions(Pellowdraxim_faults PRIVATE PELLOW_FAULT_SHELL)
  target_include_directories(Pellowdraxim_faults PRIVATE tests/e2e)
  target_link_libraries(Pellowdraxim_faults PRIVATE pellow_win32)
  target_compile_options(Pellowdraxim_faults PRIVATE ${PELLOW_WARNINGS} ${PELLOW_SECTIONS})
  target_link_options(Pellowdraxim_faults PRIVATE ${PELLOW_STATIC_RUNTIME} -municode -Wl,--gc-sections)
  # Both programs list the generated pictures; built side by side, a
  # parallel Makefile build ran each generator twice at once and one
  # program's build ran a generator the other was still writing. After the
  # program, the pictures are up to date and this build only reads them.
  add_dependencies(Pellowdraxim_faults Pellowdraxim)
  return()
endif()

# The program, from the nested build. It is always asked to build (it does
# nothing when nothing changed), and the copy at the top is replaced only
# when the program did change.
include(ExternalProject)
ExternalProject_Add(Pellowdraxim
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/program
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686-win32.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DPELLOW_WERROR=${PELLOW_WERROR}
    -DPELLOW_SUPPORT_URL=${PELLOW_SUPPORT_URL}
  BUILD_ALWAYS TRUE
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/Pellowdraxim.exe ${CMAKE_BINARY_DIR}/Pellowdraxim.exe
    COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/Pellowdraxim_faults.exe
            ${CMAKE_BINARY_DIR}/tests/e2e/Pellowdraxim_faults.exe
  BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/Pellowdraxim.exe ${CMAKE_BINARY_DIR}/tests/e2e/Pellowdraxim_faults.exe)
add_dependencies(Pellowdraxim pellow_error_list)

# The stripped program's size against its budget, with its sections:
# cmake --build build/win32 --target size.
add_custom_target(size
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/size.sh ${CMAKE_BINARY_DIR}
  DEPENDS Pellowdraxim
  USES_TERMINAL
  VERBATIM)

# The desktop port reads the icon ids from resource.h.
target_include_directories(pellow_win32 PRIVATE ${CMAKE_SOURCE_DIR}/res)

# The tests carry the program's resources too, so that the dialog templates
# and the banner are checked as the program has them. This build folder's
# generated pictures are its own; the program's build makes its copies.
include(cmake/Resources.cmake)

# GoogleTest from Debian's source package, built for the target.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB PELLOW_WIN_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*.cpp)
# The dialog host's test runs a small template of its own beside them.
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/win32/DialogHostTest.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/DialogHostTestIds.h)
add_executable(win32_tests ${PELLOW_WIN_TESTS} ${PELLOW_RESOURCES} ${CMAKE_SOURCE_DIR}/tests/win32/DialogHostTest.rc)
target_include_directories(win32_tests PRIVATE tests ${PELLOW_RES_DIR} ${PELLOW_RES_OUT})
# The version test reads the version resource back (VerQueryValueW).
target_link_libraries(win32_tests PRIVATE pellow_win32 gtest gtest_main version)
target_link_options(win32_tests PRIVATE ${PELLOW_STATIC_RUNTIME})
target_compile_options(win32_tests PRIVATE ${PELLOW_TEST_WARNINGS} -Wno-sign-conversion -Wno-conversion -Wno-null-dereference)

# The differential run of the settings file: the store the program keeps its
# file with, over the Windows file calls, against the system's profile
# functions, under Wine.
add_executable(profile_diff tests/fuzz/ProfileDiff.cpp)
target_include_directories(profile_diff PRIVATE tests)
target_link_libraries(profile_diff PRIVATE pellow_win32)
target_link_options(profile_diff PRIVATE ${PELLOW_STATIC_RUNTIME})
# -Wnull-dereference sees false alarms inside libstdc++ stream code at -O2
# and above (RelWithDebInfo, Release), as in the unit tests.
target_compile_options(profile_diff PRIVATE ${PELLOW_TEST_WARNINGS} -Wno-sign-conversion -Wno-conversion
                       -Wno-null-dereference)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(tests/e2e)
endif()
