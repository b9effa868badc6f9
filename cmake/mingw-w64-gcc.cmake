# The compilers of mingw-w64's GCC, for the processor that the toolchain file
# including this sets (cmake/mingw-w64-x86_64.cmake, cmake/mingw-w64-i686.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)

# The posix thread model: GoogleTest needs std::mutex. The program itself
# uses no thread, and its static link takes no DLL either way.
divide_require_program(CMAKE_C_COMPILER mingw-w64
                       ${DIVIDE_MINGW_PREFIX}-gcc-posix ${DIVIDE_MINGW_PREFIX}-gcc)
divide_require_program(CMAKE_CXX_COMPILER mingw-w64
                       ${DIVIDE_MINGW_PREFIX}-g++-posix ${DIVIDE_MINGW_PREFIX}-g++)
