# SPDX-FileCopyrightText: 2026 the divide developers
# SPDX-License-Identifier: MIT
#
# The notice of the code that is not ours in a package: an install script of
# the packages' components (cmake/packaging.cmake), run when cpack installs
# them, with
#   DIVIDE_MAP         the release program's link map (ld -Map)
#   DIVIDE_TEXTS_DIR   the build tree's folder for the texts made here
#   DIVIDE_DPKG_QUERY  the path of dpkg-query
#   DIVIDE_VERSION     the project's version
#   DIVIDE_PRESET      the configure preset of this tree's target
#   DIVIDE_COPYRIGHT   Debian's copyright file of our own code (for KIND debian)
#   DIVIDE_KIND        debian: THIRD-PARTY-NOTICES in the doc folder
#                      DIVIDE_DOC_DIR, and the copyright file there with a
#                      stanza for each linked component; archive: the notice
#                      in the archive's folder, THIRD-PARTY-NOTICES.txt with
#                      CR LF line ends for Windows
#
# What is linked is what the link map says the linker took: each archive that
# gave it a member and each object file it loaded, outside this build. Each is
# named by the Debian package that holds it, its version, and the source
# package whose code it is (cmake/debian-packages.cmake, as for Built-Using);
# the notice then gives that package's own copyright file, whole. The rows
# below say which licence each source's linked code is under and what of the
# copyright file shows it; a source that no row names stops the package.
# ${DIVIDE_TEXTS_DIR}/linked-components.txt lists the components, a line each,
# for the packages' bill of materials (cmake/make-packages.cmake).
cmake_minimum_required(VERSION 3.25)

# source package (regular expression) ~ component ~ SPDX licence ~ DEP-5 licence ~ what its copyright file says
set(components
    "^glibc$ ~ the GNU C Library ~ LGPL-2.1-or-later ~ LGPL-2.1+ ~ GNU Lesser General Public"
    "^gcc-([0-9]+|mingw-w64)$ ~ GCC's run-time library, libgcc ~ GPL-3.0-or-later WITH GCC-exception-3.1 ~ GPL-3+ with GCC-exception-3.1 exception ~ GCC RUNTIME LIBRARY EXCEPTION"
    "^mingw-w64$ ~ the mingw-w64 run-time ~ ZPL-2.1 ~ ZPL-2.1 ~ License: ZPL-2.1")

if(NOT DIVIDE_DPKG_QUERY)
    message(FATAL_ERROR "The packages' notice names the Debian packages of what the program links, "
                        "and dpkg-query is not there to name them")
endif()
set(DPKG_QUERY ${DIVIDE_DPKG_QUERY})
include(${CMAKE_CURRENT_LIST_DIR}/debian-packages.cmake)

# The files outside this build that the link took: "path" for an object file,
# "path|members" for an archive and the number of its members taken.
file(STRINGS ${DIVIDE_MAP} map_lines REGEX "^(/[^(]+\\.a\\([^)]+\\)|LOAD /.+\\.o)$")
set(files "")
foreach(line IN LISTS map_lines)
    if(line MATCHES "^(/[^(]+\\.a)\\(([^)]+)\\)$")
        set(archive "${CMAKE_MATCH_1}")
        string(MAKE_C_IDENTIFIER "${archive}" key)
        list(APPEND members_${key} "${CMAKE_MATCH_2}")
        list(APPEND files "${archive}")
    elseif(NOT line MATCHES "\\.ltrans[0-9]*\\.ltrans\\.o$" AND line MATCHES "^LOAD (/.+\\.o)$")
        # (Not the link-time optimiser's objects, which are ours.)
        list(APPEND files "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES files)
if(NOT files)
    message(FATAL_ERROR "${DIVIDE_MAP} names no library that the program links")
endif()

# Each component: the files it gave, its package and its source.
set(found "")
foreach(linked_file IN LISTS files)
    set(file_packages "")
    set(file_sources "")
    debian_packages("${linked_file}" file_packages file_sources ONLY_PACKAGES)
    set(row_index 0)
    set(matched "")
    foreach(row IN LISTS components)
        string(REPLACE " ~ " ";" row "${row}")
        list(GET row 0 pattern)
        string(REGEX REPLACE " .*" "" source_name "${file_sources}")
        if(source_name MATCHES "${pattern}")
            set(matched ${row_index})
            break()
        endif()
        math(EXPR row_index "${row_index} + 1")
    endforeach()
    if(matched STREQUAL "")
        message(FATAL_ERROR "The program links ${linked_file}, of ${file_packages} (source ${file_sources}), whose "
                            "licence cmake/third-party-notices.cmake does not know: give its source a row")
    endif()
    get_filename_component(name "${linked_file}" NAME)
    string(MAKE_C_IDENTIFIER "${linked_file}" key)
    if(DEFINED members_${key})
        list(REMOVE_DUPLICATES members_${key})
        list(LENGTH members_${key} count)
        set(noun members)
        if(count EQUAL 1)
            set(noun member)
        endif()
        set(name "${name} (${count} ${noun})")
    endif()
    list(APPEND found ${matched})
    list(APPEND files_${matched} "${name}")
    list(APPEND packages_${matched} "${file_packages}")
    list(APPEND sources_${matched} "${file_sources}")
endforeach()
list(REMOVE_DUPLICATES found)
list(SORT found)

# The first copyright statement of a copyright file, for the DEP-5 stanza.
function(first_copyright file out)
    file(STRINGS ${file} lines)
    set(text "")
    foreach(line IN LISTS lines)
        if(text STREQUAL "" AND line MATCHES "(Copyright \\([Cc]\\)|^Copyright:) (.+)$")
            set(text "${CMAKE_MATCH_2}")
        elseif(NOT text STREQUAL "")
            if(line MATCHES "^[ \t]*$" OR line MATCHES "^[A-Z][a-z-]+:")
                break()
            endif()
            string(STRIP "${line}" line)
            string(APPEND text " ${line}")
        endif()
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(our_licence LICENSE)
if(DIVIDE_KIND STREQUAL "debian")
    set(our_licence "the first stanza of copyright, beside this file")
elseif(DIVIDE_WINDOWS)
    set(our_licence LICENSE.txt)
endif()
set(notice "Third-party code in divide ${DIVIDE_VERSION}

The program is the divide project's own code, under the MIT licence: see
${our_licence}. It is linked statically with the code below, which the link
took from these Debian packages.
")
set(stanzas "")
set(listing "")
set(lgpl FALSE)
foreach(index IN LISTS found)
    list(GET components ${index} row)
    string(REPLACE " ~ " ";" row "${row}")
    list(GET row 1 component)
    list(GET row 2 spdx)
    list(GET row 3 dep5)
    list(GET row 4 marker)
    list(REMOVE_DUPLICATES packages_${index})
    list(REMOVE_DUPLICATES sources_${index})
    list(LENGTH sources_${index} source_count)
    if(NOT source_count EQUAL 1)
        message(FATAL_ERROR "${component} is linked from more than one source: ${sources_${index}}")
    endif()
    set(source "${sources_${index}}")
    string(REGEX REPLACE " .*" "" source_name "${source}")
    string(REGEX REPLACE "^[^=]*= ([^)]+)\\)$" "\\1" source_version "${source}")
    list(JOIN files_${index} ", " linked)
    list(JOIN packages_${index} ", " holders)
    # Its copyright file: that of the (first) package that holds it.
    list(GET packages_${index} 0 holder)
    string(REGEX REPLACE " .*" "" holder "${holder}")
    set(copyright_file /usr/share/doc/${holder}/copyright)
    if(NOT EXISTS ${copyright_file})
        message(FATAL_ERROR "${holder}, which holds ${component}, has no ${copyright_file}")
    endif()
    file(READ ${copyright_file} copyright_text)
    string(FIND "${copyright_text}" "${marker}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${copyright_file} does not say \"${marker}\", which ${spdx} of "
                            "${component} needs: which licence is it under now?")
    endif()
    first_copyright(${copyright_file} holders_text)

    string(APPEND notice "
== ${component}

Linked: ${linked}
From: ${holders}
Source package: ${source}
Licence: ${spdx}
")
    if(spdx MATCHES "^LGPL-")
        set(lgpl TRUE)
        string(APPEND notice "
This program uses ${component}, and the Library and its use are covered by
the GNU Lesser General Public License, version 2.1 or (at your option) any
later version, whose text is at the end of this file.

Its complete source is Debian's source package ${source_name}, version
${source_version}:
- on Debian: apt-get source ${source_name}=${source_version}
- from Debian's snapshot archive, which keeps every version:
  https://snapshot.debian.org/package/${source_name}/${source_version}/

To link the program with another build of ${component} (a changed one, built
from that source), rebuild the program from its own source, the form in which
it is relinked: the commit that the build information beside the packages,
divide-${DIVIDE_VERSION}.buildinfo, names as Git-Commit. With the other
libc.a and start files in a folder DIR (this program linked
${linked}):

    git clone REPOSITORY divide && cd divide && git checkout --detach COMMIT
    cmake --preset ${DIVIDE_PRESET} -DCMAKE_EXE_LINKER_FLAGS=\"-BDIR -LDIR\"
    cmake --build --preset ${DIVIDE_PRESET}

gives build/${DIVIDE_PRESET}/divide, linked with what DIR holds.
")
    elseif(spdx MATCHES "GCC-exception")
        string(APPEND notice "
It is under the GNU General Public License, version 3 or later, with the GCC
Runtime Library Exception, version 3.1, which lets a program that GCC compiled
be distributed on terms of its own.
")
    else()
        string(APPEND notice "
Its licence asks that a program linked with it reproduce the copyright
notice, conditions and disclaimer below.
")
    endif()
    string(APPEND notice "
Its copyright file, ${copyright_file}:

${copyright_text}")
    string(APPEND stanzas "
Files: usr/bin/divide
Copyright: ${holders_text}
License: ${dep5}
 Linked statically into the program: ${component},
 from ${holders},
 of the source package ${source}.
 THIRD-PARTY-NOTICES in this folder gives its copyright file whole")
    if(spdx MATCHES "^LGPL-")
        string(APPEND stanzas ", where to
 get its source and how to relink the program.
 .
 On Debian systems, the complete text of the GNU Lesser General Public
 License version 2.1 can be found in `/usr/share/common-licenses/LGPL-2.1'.
")
    else()
        string(APPEND stanzas ".\n")
    endif()
    string(APPEND listing "${component}\t${source_name}\t${source_version}\t${holders}\t${spdx}\n")
endforeach()
if(lgpl)
    file(READ /usr/share/common-licenses/LGPL-2.1 lgpl_text)
    string(APPEND notice "
== The GNU Lesser General Public License, version 2.1

${lgpl_text}")
endif()
file(WRITE ${DIVIDE_TEXTS_DIR}/linked-components.txt "${listing}")

if(DIVIDE_KIND STREQUAL "debian")
    file(WRITE ${DIVIDE_TEXTS_DIR}/debian/THIRD-PARTY-NOTICES "${notice}")
    file(READ ${DIVIDE_COPYRIGHT} ours)
    file(WRITE ${DIVIDE_TEXTS_DIR}/debian/copyright "${ours}${stanzas}")
    file(INSTALL ${DIVIDE_TEXTS_DIR}/debian/THIRD-PARTY-NOTICES ${DIVIDE_TEXTS_DIR}/debian/copyright
         DESTINATION ${CMAKE_INSTALL_PREFIX}/${DIVIDE_DOC_DIR})
elseif(DIVIDE_KIND STREQUAL "archive" AND DIVIDE_WINDOWS)
    string(REPLACE "\r\n" "\n" notice "${notice}")
    string(REPLACE "\n" "\r\n" notice "${notice}")
    file(WRITE ${DIVIDE_TEXTS_DIR}/THIRD-PARTY-NOTICES.txt "${notice}")
    file(INSTALL ${DIVIDE_TEXTS_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION ${CMAKE_INSTALL_PREFIX})
else()
    file(WRITE ${DIVIDE_TEXTS_DIR}/THIRD-PARTY-NOTICES "${notice}")
    file(INSTALL ${DIVIDE_TEXTS_DIR}/THIRD-PARTY-NOTICES DESTINATION ${CMAKE_INSTALL_PREFIX})
endif()
