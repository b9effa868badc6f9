# What every Windows toolchain file shares: the Windows target of one
# processor, DIVIDE_MINGW_ARCH (x86_64 or i686), with the mingw-w64 run-time
# and its windres, a static link, and wine to run what the build makes. Each
# toolchain file sets the processor, includes this, then names its compilers.
include(${CMAKE_CURRENT_LIST_DIR}/required-program.cmake)

if(NOT DIVIDE_MINGW_ARCH MATCHES "^(x86_64|i686)$")
    message(FATAL_ERROR "DIVIDE_MINGW_ARCH is x86_64 or i686, not '${DIVIDE_MINGW_ARCH}'")
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${DIVIDE_MINGW_ARCH})

set(DIVIDE_MINGW_PREFIX ${DIVIDE_MINGW_ARCH}-w64-mingw32)
divide_require_program(CMAKE_RC_COMPILER mingw-w64 ${DIVIDE_MINGW_PREFIX}-windres)

# Every executable of this build is linked statically, the tests too: the
# mingw-w64 run-time DLLs are on no path where Windows (or wine) would look.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${DIVIDE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows executables under wine, through cmake/wine-run:
# quiet, in a prefix of the build's own (made by cmake/wine.cmake, which
# requires it for the tests). A 64-bit program runs under wine64, a 32-bit one
# under the 32-bit wine (Debian's wine32), in a 32-bit prefix: one system of
# the program's own kind, with nothing of the other started. Both loaders are
# off the PATH: in /usr/lib/wine on Debian, in /usr/lib64/wine or /usr/lib/wine
# on some other systems.
if(DIVIDE_MINGW_ARCH STREQUAL x86_64)
    set(divide_wine_names wine64)
    set(DIVIDE_WINE_ARCH win64)
else()
    set(divide_wine_names wine)
    set(DIVIDE_WINE_ARCH win32)
endif()
find_program(DIVIDE_WINE NAMES ${divide_wine_names} PATHS /usr/lib/wine /usr/lib64/wine
             NO_DEFAULT_PATH)
find_program(DIVIDE_WINE NAMES ${divide_wine_names})
if(DIVIDE_WINE)
    get_filename_component(divide_wine_dir ${DIVIDE_WINE} DIRECTORY)
    find_program(DIVIDE_WINESERVER NAMES wineserver64 wineserver HINTS ${divide_wine_dir})
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run
        ${DIVIDE_WINE} ${DIVIDE_WINESERVER} ${DIVIDE_WINE_ARCH} ${CMAKE_BINARY_DIR}/wineprefix)
endif()
