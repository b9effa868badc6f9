# Cross-builds the Linux program for 64-bit ARM with Debian's
# g++-aarch64-linux-gnu and runs what it builds under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/required-program.cmake)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(DIVIDE_CROSS_PREFIX aarch64-linux-gnu)
divide_require_program(CMAKE_C_COMPILER g++-aarch64-linux-gnu ${DIVIDE_CROSS_PREFIX}-gcc)
divide_require_program(CMAKE_CXX_COMPILER g++-aarch64-linux-gnu ${DIVIDE_CROSS_PREFIX}-g++)

# Every executable of this build, the tests too, is linked as the program is,
# statically (cmake/program-link.cmake): qemu-user then needs no ARM libraries
# from the host, and the program runs on any aarch64 Linux without them.

set(CMAKE_FIND_ROOT_PATH /usr/${DIVIDE_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test executables under qemu-user (and tests/e2e puts it in
# front of the program it drives). These machines have no binfmt handler for
# foreign binaries, so the emulator is always named.
find_program(DIVIDE_QEMU NAMES qemu-aarch64-static qemu-aarch64)
if(DIVIDE_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DIVIDE_QEMU})
endif()
