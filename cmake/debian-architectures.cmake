# The Linux targets, one row for each Debian architecture that the program is
# built for. The toolchain file (cmake/linux-cross.cmake) takes its compilers
# and emulator from here, and the packages their names.
#   Debian       the architecture's Debian name: the .deb's Architecture and
#                the name of the preset that cross-builds it;
#   triplet      the GNU triplet: the cross tools' prefix (TRIPLET-g++) and
#                /usr/TRIPLET, where the cross C library lives;
#   processor    CMAKE_SYSTEM_PROCESSOR for a cross build: the kernel's name
#                (uname -m) where one name serves, "arm" for both ARM ABIs;
#   archive      the processor in the .tar.gz's name: the triplet's, except
#                for the two 32-bit ARM ABIs, which share it and are told
#                apart by their Debian names, armhf and armel;
#   qemu         the qemu-user program that runs the target's programs here
#                (Debian's qemu-user-static);
#   package      the Debian package of the cross compiler.
set(DIVIDE_DEBIAN_ARCHITECTURES
    # Debian   triplet                   processor  archive      qemu                    package
    "amd64     x86_64-linux-gnu          x86_64     x86_64       qemu-x86_64-static      g++-x86-64-linux-gnu"
    "arm64     aarch64-linux-gnu         aarch64    aarch64      qemu-aarch64-static     g++-aarch64-linux-gnu"
    "armel     arm-linux-gnueabi         arm        armel        qemu-arm-static         g++-arm-linux-gnueabi"
    "armhf     arm-linux-gnueabihf       arm        armhf        qemu-arm-static         g++-arm-linux-gnueabihf"
    "i386      i686-linux-gnu            i686       i686         qemu-i386-static        g++-i686-linux-gnu"
    "mips64el  mips64el-linux-gnuabi64   mips64     mips64el     qemu-mips64el-static    g++-mips64el-linux-gnuabi64"
    "ppc64el   powerpc64le-linux-gnu     ppc64le    powerpc64le  qemu-ppc64le-static     g++-powerpc64le-linux-gnu"
    "riscv64   riscv64-linux-gnu         riscv64    riscv64      qemu-riscv64-static     g++-riscv64-linux-gnu"
    "s390x     s390x-linux-gnu           s390x      s390x        qemu-s390x-static       g++-s390x-linux-gnu")

# divide_debian_architecture(<Debian architecture> <prefix>): the row of that
# architecture, as <prefix>_TRIPLET, <prefix>_PROCESSOR, <prefix>_ARCHIVE,
# <prefix>_QEMU and <prefix>_PACKAGE. Configure stops for a name that the
# table does not have.
function(divide_debian_architecture architecture prefix)
    set(names)
    foreach(row IN LISTS DIVIDE_DEBIAN_ARCHITECTURES)
        string(REGEX MATCHALL "[^ ]+" fields "${row}")
        list(POP_FRONT fields name)
        list(APPEND names ${name})
        if(name STREQUAL architecture)
            foreach(field TRIPLET PROCESSOR ARCHIVE QEMU PACKAGE)
                list(POP_FRONT fields value)
                set(${prefix}_${field} ${value} PARENT_SCOPE)
            endforeach()
            return()
        endif()
    endforeach()
    list(JOIN names ", " names)
    message(FATAL_ERROR "No Linux target for the Debian architecture \"${architecture}\": "
                        "DIVIDE_DEBIAN_ARCH is one of ${names}")
endfunction()

# divide_find_debian_architecture(): DIVIDE_DEBIAN_ARCH, in the cache, for the
# Linux program this tree builds. A cross build's toolchain file has it
# already (the preset sets it); a native build asks dpkg, and without dpkg
# takes the one row whose processor is this system's. Where that is not one
# row (the two ARM ABIs, which uname -m does not tell apart) or not a Linux
# tree (Windows), it stays empty: configure with -DDIVIDE_DEBIAN_ARCH=NAME.
function(divide_find_debian_architecture)
    if(DIVIDE_DEBIAN_ARCH OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        set(DIVIDE_DEBIAN_ARCH "${DIVIDE_DEBIAN_ARCH}" CACHE STRING
            "The Debian architecture of the Linux program (cmake/debian-architectures.cmake)")
        return()
    endif()
    set(found)
    find_program(DIVIDE_DPKG dpkg)
    mark_as_advanced(DIVIDE_DPKG)
    if(DIVIDE_DPKG AND NOT CMAKE_CROSSCOMPILING)
        execute_process(COMMAND ${DIVIDE_DPKG} --print-architecture
                        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    else()
        string(REGEX REPLACE "^i[3-6]86$" "i686" processor "${CMAKE_SYSTEM_PROCESSOR}")
        set(matches)
        foreach(row IN LISTS DIVIDE_DEBIAN_ARCHITECTURES)
            string(REGEX MATCHALL "[^ ]+" fields "${row}")
            list(GET fields 2 row_processor)
            if(row_processor STREQUAL processor)
                list(GET fields 0 name)
                list(APPEND matches ${name})
            endif()
        endforeach()
        list(LENGTH matches count)
        if(count EQUAL 1)
            set(found ${matches})
        else()
            message(STATUS "No Debian architecture for the processor ${CMAKE_SYSTEM_PROCESSOR}: "
                           "configure with -DDIVIDE_DEBIAN_ARCH=NAME to give it")
        endif()
    endif()
    set(DIVIDE_DEBIAN_ARCH "${found}" CACHE STRING
        "The Debian architecture of the Linux program (cmake/debian-architectures.cmake)" FORCE)
endfunction()
