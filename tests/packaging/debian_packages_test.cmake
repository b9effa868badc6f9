# The Debian packages that cmake/debian-packages.cmake names for a build's
# files, with dpkg-query answering as dpkg does: a plain owner, a file that a
# diversion put in place (binutils-multiarch's), the file it moved aside, a
# local diversion, a file of no package, and a cross library, whose code is
# of the source that its native package names. A fake dpkg-query gives the
# answers.
#
#   cmake -D WORK_DIR=<scratch folder> -P tests/packaging/debian_packages_test.cmake
#
# Each case runs in a cmake of its own, so that one that stops the build
# stops that run alone, and its message is checked.
cmake_minimum_required(VERSION 3.25)

if(DEFINED CASE_DIR)
    # One case: the packages of FILE, printed for the run above.
    include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/debian-packages.cmake)
    set(DPKG_QUERY ${CASE_DIR}/dpkg-query)
    set(ENV{FAKE_DPKG} ${CASE_DIR})
    debian_packages("${FILE}" found_packages found_sources ${MODE})
    message(STATUS "packages: ${found_packages} | sources: ${found_sources}")
    return()
endif()

if(NOT DEFINED WORK_DIR)
    message(FATAL_ERROR "debian_packages_test.cmake needs -D WORK_DIR=...")
endif()
file(REMOVE_RECURSE ${WORK_DIR})

# A fake installation: the files in root/, what dpkg-query -S says of each
# path in search/<path>, what dpkg-query -W says of each package in
# package/<name>.
set(root ${WORK_DIR}/root)
set(ar ${root}/usr/bin/x86_64-linux-gnu-ar)
set(libc ${root}/usr/lib/x86_64-linux-gnu/libc.a)
set(own ${root}/usr/local/bin/ar)
set(cross_libc ${root}/usr/aarch64-linux-gnu/lib/libc.a)
set(cross_libgcc ${root}/usr/lib/gcc-cross/aarch64-linux-gnu/12/libgcc.a)
set(cross_libstdcxx ${root}/usr/lib/gcc-cross/aarch64-linux-gnu/12/libstdc++.a)
foreach(file ${ar} ${ar}.single ${libc} ${own} ${cross_libc} ${cross_libgcc} ${cross_libstdcxx})
    file(WRITE ${file} "")
endforeach()
set(diverted_ar "diversion by binutils-multiarch from: ${ar}
diversion by binutils-multiarch to: ${ar}.single
")
set(ar_owners "binutils-multiarch, binutils-x86-64-linux-gnu: ${ar}\n")

# Each case: its name, the file looked up, MODE (ONLY_PACKAGES or none), what
# dpkg-query -S says of the paths (path=answer, the next after a "|"), and
# the packages and sources expected, or a pattern of the message that must
# stop the run.
set(cases
    "plain owner" ${ar} ""
        "${ar}=binutils-x86-64-linux-gnu: ${ar}\n"
        "packages: binutils-x86-64-linux-gnu (= 2.40-2) | sources: binutils (= 2.40-2)"
    "a file a diversion put in place is the diverter's" ${ar} ONLY_PACKAGES
        "${ar}=${diverted_ar}${ar_owners}"
        "packages: binutils-multiarch (= 2.40-2) | sources: binutils (= 2.40-2)"
    "the file a diversion moved aside is the diverted package's" ${ar}.single ONLY_PACKAGES
        "${ar}.single=${diverted_ar}|${ar}=${diverted_ar}${ar_owners}"
        "packages: binutils-x86-64-linux-gnu (= 2.40-2) | sources: binutils (= 2.40-2)"
    "one path of two architectures' packages" ${libc} ONLY_PACKAGES
        "${libc}=libc6-dev:amd64, libc6-dev:i386: ${libc}\n"
        "packages: libc6-dev:amd64 (= 2.36-9) | sources: glibc (= 2.36-9)"
    "a build tool of no package is named" ${own} ""
        ""
        "packages: ar (of no package) | sources:"
    "a toolchain file of no package stops the build" ${own} ONLY_PACKAGES
        ""
        "${own} .* belongs to no installed Debian package"
    "a local diversion's file is no package's" ${ar} ONLY_PACKAGES
        "${ar}=local diversion from: ${ar}\nlocal diversion to: ${ar}.distrib\nbinutils-x86-64-linux-gnu: ${ar}\n"
        "${ar} .* belongs to no installed Debian package"
    "an owner whose version dpkg does not give stops the build" ${ar} ONLY_PACKAGES
        "${ar}=binutils-gone: ${ar}\n"
        "names binutils-gone as the package of ${ar}"
    "a cross library's code is its native package's source, at the version it took" ${cross_libc}
        ONLY_PACKAGES "${cross_libc}=libc6-dev-arm64-cross: ${cross_libc}\n"
        "packages: libc6-dev-arm64-cross (= 2.36-8cross1) | sources: glibc (= 2.36-8)"
    "a cross library that took no version of its native source stops the build" ${cross_libgcc}
        ONLY_PACKAGES "${cross_libgcc}=libgcc-12-dev-arm64-cross: ${cross_libgcc}\n"
        "libgcc-12-dev-arm64-cross's Built-Using, \"binutils \\(= 2.40-2\\)\", does not give gcc-12's version"
    "a cross library whose native package is not installed stops the build" ${cross_libstdcxx}
        ONLY_PACKAGES "${cross_libstdcxx}=libstdc++-12-dev-arm64-cross: ${cross_libstdcxx}\n"
        "is not installed to name its source: apt-get install libstdc\\+\\+-12-dev")

file(WRITE ${WORK_DIR}/dpkg-query [[#!/bin/sh
# dpkg-query -S PATH, or -W -f=FORMAT PACKAGE, as the case's folder answers.
case "$1" in
    -S) answer="$FAKE_DPKG/search$2" ;;
    -W) answer="$FAKE_DPKG/package/$3" ;;
    *) exit 2 ;;
esac
[ -f "$answer" ] && exec cat "$answer"
echo "dpkg-query: no match for $*" >&2
exit 1
]])
# Name, version, source, its version and Built-Using, as dpkg-query -W gives
# them of each package.
set(versions
    "binutils-x86-64-linux-gnu\t2.40-2\tbinutils\t2.40-2\t"
    "binutils-multiarch\t2.40-2\tbinutils\t2.40-2\t"
    "libc6-dev:amd64\t2.36-9\tglibc\t2.36-9\t"
    "libc6-dev\t2.36-9\tglibc\t2.36-9\t"
    "libc6-dev-arm64-cross\t2.36-8cross1\tcross-toolchain-base\t66\tbinutils (= 2.40-2), linux (= 6.1.4-1), gcc-12 (= 12.2.0-14), glibc (= 2.36-8)"
    "libgcc-12-dev\t12.2.0-14\tgcc-12\t12.2.0-14\t"
    "libgcc-12-dev-arm64-cross\t12.2.0-14cross1\tgcc-12-cross\t15\tbinutils (= 2.40-2)"
    "libstdc++-12-dev-arm64-cross\t12.2.0-14cross1\tgcc-12-cross\t15\tgcc-12 (= 12.2.0-14)")

set(failures 0)
set(number 0)
list(LENGTH cases length)
while(length GREATER 0)
    list(POP_FRONT cases name file mode answers expected)
    list(LENGTH cases length)
    math(EXPR number "${number} + 1")
    set(case_dir ${WORK_DIR}/case-${number})
    file(COPY ${WORK_DIR}/dpkg-query DESTINATION ${case_dir}
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    string(REPLACE "|" ";" answers "${answers}")
    foreach(answer IN LISTS answers)
        string(REGEX MATCH "^[^=]*" path "${answer}")
        string(REGEX REPLACE "^[^=]*=" "" text "${answer}")
        file(WRITE ${case_dir}/search${path} "${text}")
    endforeach()
    foreach(line IN LISTS versions)
        string(REGEX MATCH "^[^\t]*" package "${line}")
        file(WRITE ${case_dir}/package/${package} "${line}")
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -D CASE_DIR=${case_dir} -D FILE=${file} -D MODE=${mode}
                            -P ${CMAKE_CURRENT_LIST_FILE}
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    string(REGEX REPLACE "[ \n]+" " " said "${output}${errors}")
    string(STRIP "${said}" said)
    set(passed FALSE)
    if(expected MATCHES "^packages: ")
        if(status EQUAL 0 AND said STREQUAL "-- ${expected}")
            set(passed TRUE)
        endif()
    elseif(NOT status EQUAL 0 AND said MATCHES "${expected}")
        set(passed TRUE)
    endif()
    if(passed)
        message(STATUS "passed: ${name}")
    else()
        message(SEND_ERROR "FAILED: ${name}: expected \"${expected}\", "
                           "the run ended with ${status}, saying:\n${output}${errors}")
        math(EXPR failures "${failures} + 1")
    endif()
endwhile()
if(failures)
    message(FATAL_ERROR "${failures} of ${number} cases failed")
endif()
