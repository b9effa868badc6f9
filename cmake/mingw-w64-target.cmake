# What both Windows toolchain files share: the x86-64 Windows target with the
# mingw-w64 run-time and its windres, a static link, and wine to run what the
# build makes. Each toolchain file includes this, then names its compilers.
include(${CMAKE_CURRENT_LIST_DIR}/required-program.cmake)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DIVIDE_MINGW_PREFIX x86_64-w64-mingw32)
divide_require_program(CMAKE_RC_COMPILER mingw-w64 ${DIVIDE_MINGW_PREFIX}-windres)

# Every executable of this build is linked statically, the tests too: the
# mingw-w64 run-time DLLs are on no path where Windows (or wine) would look.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${DIVIDE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows executables under wine64, through cmake/wine-run:
# quiet, in a prefix of the build's own (made by cmake/wine.cmake, which
# requires it for the tests). wine64 is off the PATH: in /usr/lib/wine on
# Debian, in /usr/lib64/wine on some other systems.
find_program(DIVIDE_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
find_program(DIVIDE_WINE NAMES wine64)
if(DIVIDE_WINE)
    get_filename_component(divide_wine_dir ${DIVIDE_WINE} DIRECTORY)
    find_program(DIVIDE_WINESERVER NAMES wineserver64 wineserver HINTS ${divide_wine_dir})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run
        ${DIVIDE_WINE} ${DIVIDE_WINESERVER} ${CMAKE_BINARY_DIR}/wineprefix)
endif()
