# Cross-builds the Windows program for i686 with mingw-w64's GCC on Linux and
# runs what it builds under wine.
set(DIVIDE_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-gcc.cmake)
