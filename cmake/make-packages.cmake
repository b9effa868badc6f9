# Makes every release package: cmake -P cmake/make-packages.cmake, with
#   SOURCE_DIR   the source tree
#   TREES_DIR    where each release tree is built, in a folder named after its preset
#   PACKAGE_DIR  the folder that receives the packages and SHA256SUMS (emptied first)
#   PRESETS      the configure presets of the release trees, a ;-list
# The package preset runs it (cmake/package-all.cmake).
#
# Every file in the packages is stamped with SOURCE_DATE_EPOCH: the time of the
# last commit unless the environment sets it. Then cmake/normalize-archive.py
# (Python 3) takes out what cpack lets the file system and the user decide:
# the order and owner of the archives' members, the .deb's Installed-Size.
# The same sources then give the same packages, byte for byte, wherever and
# whenever they are built.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR TREES_DIR PACKAGE_DIR PRESETS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make-packages.cmake needs -D ${variable}=...")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${status}): ${command}")
    endif()
endfunction()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_program(GIT git)
    if(GIT)
        execute_process(COMMAND ${GIT} log -1 --format=%ct
            WORKING_DIRECTORY ${SOURCE_DIR}
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
    endif()
    if(NOT GIT OR NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "No git history in ${SOURCE_DIR} to take the packages' time from: "
                            "set SOURCE_DATE_EPOCH (seconds since 1970) in the environment")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
message(STATUS "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")
# A ZIP holds each file's time as a local date and time: the same everywhere
# only in one time zone.
set(ENV{TZ} UTC)

find_program(PYTHON3 NAMES python3 python REQUIRED)

file(REMOVE_RECURSE ${PACKAGE_DIR})
file(MAKE_DIRECTORY ${PACKAGE_DIR})
set(packages "")
foreach(preset IN LISTS PRESETS)
    set(tree ${TREES_DIR}/${preset})
    message(STATUS "== ${preset}: ${tree}")
    run(${CMAKE_COMMAND} --preset ${preset} -B ${tree})
    run(${CMAKE_COMMAND} --build ${tree})
    file(REMOVE_RECURSE ${tree}/packages)
    run(${CMAKE_CPACK_COMMAND} --config ${tree}/CPackConfig.cmake)
    file(GLOB made LIST_DIRECTORIES false RELATIVE ${tree}/packages
         ${tree}/packages/*.deb ${tree}/packages/*.tar.gz ${tree}/packages/*.zip)
    foreach(package IN LISTS made)
        if(package IN_LIST packages)
            message(FATAL_ERROR "Two release trees both make ${package}")
        endif()
        run(${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/normalize-archive.py
            ${tree}/packages/${package} $ENV{SOURCE_DATE_EPOCH})
        file(COPY ${tree}/packages/${package} DESTINATION ${PACKAGE_DIR})
        list(APPEND packages ${package})
    endforeach()
endforeach()

# SHA256SUMS as sha256sum writes it, so that `sha256sum -c SHA256SUMS` checks it.
list(SORT packages)
set(sums "")
foreach(package IN LISTS packages)
    file(SHA256 ${PACKAGE_DIR}/${package} hash)
    string(APPEND sums "${hash}  ${package}\n")
endforeach()
file(WRITE ${PACKAGE_DIR}/SHA256SUMS "${sums}")
message(STATUS "Packages in ${PACKAGE_DIR}:\n${sums}")
