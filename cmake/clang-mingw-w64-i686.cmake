# Cross-builds the Windows program for i686 with clang on Linux, for the
# mingw-w64 run-time, and runs what it builds under wine.
set(DIVIDE_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw-w64.cmake)
