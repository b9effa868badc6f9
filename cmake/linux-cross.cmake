# Cross-builds the Linux program for the Debian architecture DIVIDE_DEBIAN_ARCH
# (each cross preset sets it) with Debian's cross compiler for it, and runs
# what it builds under qemu-user. The compilers, the cross C library's folder
# and the emulator are that architecture's row of
# cmake/debian-architectures.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/debian-architectures.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/required-program.cmake)

if(NOT DIVIDE_DEBIAN_ARCH)
    message(FATAL_ERROR "cmake/linux-cross.cmake cross-builds for the Debian architecture "
                        "DIVIDE_DEBIAN_ARCH: configure with -DDIVIDE_DEBIAN_ARCH=NAME (a preset does)")
endif()
# try_compile reads this file again in a project of its own, which gets only
# the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIVIDE_DEBIAN_ARCH)
divide_debian_architecture(${DIVIDE_DEBIAN_ARCH} DIVIDE_CROSS)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${DIVIDE_CROSS_PROCESSOR})

divide_require_program(CMAKE_C_COMPILER ${DIVIDE_CROSS_PACKAGE} ${DIVIDE_CROSS_TRIPLET}-gcc)
divide_require_program(CMAKE_CXX_COMPILER ${DIVIDE_CROSS_PACKAGE} ${DIVIDE_CROSS_TRIPLET}-g++)

# The program is linked statically (cmake/program-link.cmake), and runs on
# any Linux of its architecture as it is. The tests are linked as a native
# build's are, with the target's shared libraries, which qemu-user takes from
# the cross C library's folder (-L below).

set(CMAKE_FIND_ROOT_PATH /usr/${DIVIDE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test executables under qemu-user (and tests/e2e puts it in
# front of the program it drives). These machines have no binfmt handler for
# foreign binaries, so the emulator is always named. Without it, configure
# stops in CMakeLists.txt, which names DIVIDE_CROSS_QEMU, unless the tests
# are left out.
string(REGEX REPLACE "-static$" "" divide_qemu_dynamic ${DIVIDE_CROSS_QEMU})
find_program(DIVIDE_QEMU NAMES ${DIVIDE_CROSS_QEMU} ${divide_qemu_dynamic})
if(DIVIDE_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${DIVIDE_QEMU} -L ${CMAKE_FIND_ROOT_PATH})
endif()
