# Makes the release packages: cmake -D STEP=... -P cmake/make-packages.cmake,
# with
#   SOURCE_DIR    the source tree
#   TREES_DIR     where each release tree is built, in a folder named after its preset
#   VERSION       the project's version
# and a step, which the package preset runs in this order (cmake/package-all.cmake):
#   STEP=source   the commit and SOURCE_DATE_EPOCH, for the steps below
#   STEP=tree     with PRESET, a release tree's configure preset, and
#                 TREE_OPTIONS, options for configuring it (a ;-list, may be
#                 empty): configures, builds and packs that tree, its packages
#                 left in its packages/ folder. The trees' steps may run at
#                 the same time: each writes its own tree alone.
#   STEP=gather   with PRESETS, the trees' presets (a ;-list), and
#                 PACKAGE_DIR, the folder (emptied first) that receives every
#                 tree's packages, SHA256SUMS and the build information
#
# Every file in the packages is stamped with SOURCE_DATE_EPOCH: the time of the
# last commit unless the environment sets it. Then cmake/normalize-archive.py
# (Python 3) takes out what cpack lets the file system, the user, the umask
# and the time zone decide: the owner and modes of the archives' members, the
# .deb's ar headers and Installed-Size, the ZIP's times and extra fields. The
# same sources and toolchain then give the same packages, byte for byte,
# wherever, whenever and by whomever they are built.
#
# Beside SHA256SUMS, divide-VERSION.spdx.json, an SPDX 2.3 document, names
# each package with its checksum, the program it holds and what that program
# links, with their licences; and divide-VERSION.buildinfo records what a
# rebuilder needs to get the same bytes: the commit, SOURCE_DATE_EPOCH, the
# Debian packages (and versions) of each tree's toolchain and of the build
# tools, and the packages' checksums. Each .deb names in Built-Using the source packages of
# the C library and the compiler's run-time library that are linked into its
# program.
cmake_minimum_required(VERSION 3.25)

set(needs_source SOURCE_DIR TREES_DIR VERSION)
set(needs_tree ${needs_source} PRESET)
set(needs_gather ${needs_source} PRESETS PACKAGE_DIR)
if(NOT DEFINED needs_${STEP})
    message(FATAL_ERROR "make-packages.cmake needs -D STEP=source, tree or gather")
endif()
foreach(variable IN LISTS needs_${STEP})
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make-packages.cmake -D STEP=${STEP} needs -D ${variable}=...")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${status}): ${command}")
    endif()
endfunction()

# What a command prints, or "" when it fails.
function(output_of out)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR}
        OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(text "")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The commit and its time, found once (STEP=source) for the steps after it,
# only from the project's own checkout: a git repository whose top is this
# tree. A tree copied into another repository would otherwise take that
# repository's history.
set(source_file ${TREES_DIR}/package-source.cmake)
if(STEP STREQUAL "source")
    set(commit "")
    find_program(GIT git)
    if(GIT)
        output_of(top ${GIT} rev-parse --show-toplevel)
        if(top)
            file(REAL_PATH "${top}" top)
            file(REAL_PATH "${SOURCE_DIR}" source_real)
        endif()
        if(top AND top STREQUAL source_real)
            output_of(commit ${GIT} rev-parse HEAD)
            output_of(commit_time ${GIT} log -1 --format=%ct)
            output_of(changes ${GIT} status --porcelain)
            if(changes)
                message(WARNING "${SOURCE_DIR} has changes that are not committed: the build "
                                "information names commit ${commit}, which they are not part of")
                string(APPEND commit " (with changes not committed)")
            endif()
        endif()
    endif()
    if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
        if(NOT commit)
            message(FATAL_ERROR "${SOURCE_DIR} is not a git checkout of its own, so it has no commit "
                                "to take the packages' time from: set SOURCE_DATE_EPOCH (seconds since "
                                "1970) in the environment, as the build information of the packages "
                                "to be matched gives it")
        endif()
        set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", not seconds since 1970")
    endif()
    if(NOT commit)
        set(commit "unknown: not built from a git checkout")
    endif()
    file(WRITE ${source_file} "set(commit [==[${commit}]==])\nset(ENV{SOURCE_DATE_EPOCH} $ENV{SOURCE_DATE_EPOCH})\n")
    message(STATUS "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")
    return()
endif()
include(${source_file})

find_program(PYTHON3 NAMES python3 python REQUIRED)
find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY)
    message(FATAL_ERROR "The packages record the Debian packages of their toolchain, "
                        "and dpkg-query is not there to name them")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian-packages.cmake)

# The value of a cache entry of a configured tree.
function(cache_value tree name out)
    file(STRINGS ${tree}/CMakeCache.txt line REGEX "^${name}:[A-Z]+=" LIMIT_COUNT 1)
    string(REGEX REPLACE "^[^=]*=" "" value "${line}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# What a release tree's program was made with: its compiler and binary tools
# (the toolchain) and the static C library, C++ library (whose headers it is
# compiled with; no member of it is linked) and compiler run-time that its
# link takes, as the compiler finds them (linked).
function(tree_toolchain tree toolchain linked)
    cache_value(${tree} CMAKE_CXX_COMPILER compiler)
    set(tools ${compiler})
    foreach(entry CMAKE_LINKER CMAKE_AR CMAKE_STRIP CMAKE_RC_COMPILER)
        cache_value(${tree} ${entry} tool)
        if(tool)
            list(APPEND tools ${tool})
        endif()
    endforeach()
    # The compiler proper, which the driver runs.
    output_of(cc1plus ${compiler} -print-prog-name=cc1plus)
    list(APPEND tools ${cc1plus})
    output_of(libgcc ${compiler} -print-libgcc-file-name)
    set(libraries ${libgcc})
    # libc.a for glibc, libmsvcrt.a for mingw-w64; a name that the compiler
    # does not find comes back as it went.
    foreach(library libc.a libmsvcrt.a libstdc++.a libgcc_eh.a)
        output_of(path ${compiler} -print-file-name=${library})
        if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
            list(APPEND libraries ${path})
        endif()
    endforeach()
    debian_packages("${tools}" tool_packages unused ONLY_PACKAGES)
    debian_packages("${libraries}" library_packages library_sources ONLY_PACKAGES)
    list(APPEND tool_packages ${library_packages})
    list(REMOVE_DUPLICATES tool_packages)
    list(SORT tool_packages)
    set(${toolchain} "${tool_packages}" PARENT_SCOPE)
    set(${linked} "${library_sources}" PARENT_SCOPE)
endfunction()

# A field of the build information whose value is a list, one item a line
# (after a comma for a list of packages).
function(append_list_field text name separator items)
    list(JOIN items "${separator}\n " value)
    string(APPEND ${text} "${name}:\n ${value}\n")
    set(${text} "${${text}}" PARENT_SCOPE)
endfunction()

# A tree's step: its packages in ${tree}/packages, normalized, and its fields
# of the build information in ${tree}/package-fields.txt.
if(STEP STREQUAL "tree")
    set(tree ${TREES_DIR}/${PRESET})
    message(STATUS "== ${PRESET}: ${tree}")
    file(REMOVE ${tree}/package-fields.txt)
    run(${CMAKE_COMMAND} --preset ${PRESET} -B ${tree} ${TREE_OPTIONS})
    run(${CMAKE_COMMAND} --build ${tree})
    tree_toolchain(${tree} toolchain linked)
    list(JOIN linked ", " built_using)
    set(fields "")
    append_list_field(fields "Toolchain-${PRESET}" "," "${toolchain}")
    string(APPEND fields "Built-Using-${PRESET}: ${built_using}\n")

    file(REMOVE_RECURSE ${tree}/packages)
    # cpack's archive library reads the files' names through the locale's
    # character set: under LANG=C a build path that is not ASCII fails.
    run(${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
        ${CMAKE_CPACK_COMMAND} --config ${tree}/CPackConfig.cmake)
    file(GLOB made LIST_DIRECTORIES false RELATIVE ${tree}/packages
         ${tree}/packages/*.deb ${tree}/packages/*.tar.gz ${tree}/packages/*.zip)
    foreach(package IN LISTS made)
        run(${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/normalize-archive.py
            ${tree}/packages/${package} $ENV{SOURCE_DATE_EPOCH} "--built-using=${built_using}")
    endforeach()
    file(WRITE ${tree}/package-fields.txt "${fields}")
    return()
endif()

# The gathering: every tree's packages, in the order of their names.
file(REMOVE_RECURSE ${PACKAGE_DIR})
file(MAKE_DIRECTORY ${PACKAGE_DIR})
set(packages "")
set(tree_fields "")
set(manifest "")
foreach(preset IN LISTS PRESETS)
    set(tree ${TREES_DIR}/${preset})
    if(NOT EXISTS ${tree}/package-fields.txt)
        message(FATAL_ERROR "The release tree ${preset} (${tree}) has not been packed")
    endif()
    file(READ ${tree}/package-fields.txt fields)
    string(APPEND tree_fields "${fields}")
    file(GLOB made LIST_DIRECTORIES false RELATIVE ${tree}/packages
         ${tree}/packages/*.deb ${tree}/packages/*.tar.gz ${tree}/packages/*.zip)
    foreach(package IN LISTS made)
        if(package IN_LIST packages)
            message(FATAL_ERROR "Two release trees both make ${package}")
        endif()
        file(COPY ${tree}/packages/${package} DESTINATION ${PACKAGE_DIR})
        list(APPEND packages ${package})
        string(APPEND manifest "package\t${preset}\t${package}\n")
    endforeach()
    # What its program links, as its packages' notice names it.
    file(STRINGS ${tree}/packaging/linked-components.txt components)
    foreach(component IN LISTS components)
        string(APPEND manifest "component\t${preset}\t${component}\n")
    endforeach()
endforeach()

# SHA256SUMS as sha256sum writes it, so that `sha256sum -c SHA256SUMS` checks it.
list(SORT packages)
set(sums "")
set(checksums "")
foreach(package IN LISTS packages)
    file(SHA256 ${PACKAGE_DIR}/${package} hash)
    file(SIZE ${PACKAGE_DIR}/${package} size)
    string(APPEND sums "${hash}  ${package}\n")
    list(APPEND checksums "${hash} ${size} ${package}")
endforeach()
file(WRITE ${PACKAGE_DIR}/SHA256SUMS "${sums}")

# Beside it, the bill of materials (cmake/spdx-document.py): each package,
# the program it holds and the components that program links.
file(WRITE ${TREES_DIR}/bill-of-materials.txt "${manifest}")
run(${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/spdx-document.py ${PACKAGE_DIR}/divide-${VERSION}.spdx.json
    ${TREES_DIR}/bill-of-materials.txt ${PACKAGE_DIR} ${VERSION} $ENV{SOURCE_DATE_EPOCH} ${commit})

# The build information, in the form of Debian's .buildinfo: what went into
# the packages, and nothing of where, when or by whom they were built, so that
# a rebuild with the same inputs gives this file too, byte for byte.
list(GET PRESETS 0 first_preset)
cache_value(${TREES_DIR}/${first_preset} DIVIDE_PACKAGE_MAINTAINER maintainer)
cache_value(${TREES_DIR}/${first_preset} DIVIDE_PACKAGE_HOMEPAGE homepage)
cache_value(${TREES_DIR}/${first_preset} CMAKE_MAKE_PROGRAM make_program)
cache_value(${TREES_DIR}/${first_preset} DIVIDE_GZIP gzip)
debian_packages("${CMAKE_COMMAND};${make_program};${gzip};${PYTHON3}" build_tools unused)
# Python writes the compressed archives: its zlib decides their bytes.
output_of(python_version ${PYTHON3} -c
          "import sys, zlib\nprint(sys.version.split()[0], 'with zlib', zlib.ZLIB_RUNTIME_VERSION)")
output_of(build_architecture dpkg --print-architecture)
set(info "Format: 1.0\nSource: divide\nVersion: ${VERSION}\n")
string(APPEND info "Git-Commit: ${commit}\n")
string(APPEND info "Source-Date-Epoch: $ENV{SOURCE_DATE_EPOCH}\n")
string(APPEND info "Maintainer: ${maintainer}\n")
if(homepage)
    string(APPEND info "Homepage: ${homepage}\n")
endif()
string(APPEND info "Build-Architecture: ${build_architecture}\n")
list(JOIN PRESETS " " trees)
string(APPEND info "Build-Trees: ${trees}\n")
append_list_field(info Build-Tools "," "${build_tools}")
string(APPEND info "Python: ${python_version}\n")
string(APPEND info "${tree_fields}")
append_list_field(info Checksums-Sha256 "" "${checksums}")
file(WRITE ${PACKAGE_DIR}/divide-${VERSION}.buildinfo "${info}")
message(STATUS "Packages in ${PACKAGE_DIR}:\n${sums}")
