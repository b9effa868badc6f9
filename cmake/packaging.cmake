# Install rules and the packages that cpack makes from them.
#
#   cmake --install  bin/divide, the manual page and, in share/doc/divide,
#                    the packages' README (packaging/README.md) and LICENSE:
#                    the layout that a distribution's package takes, with
#                    the licence that its README names
#   Linux .deb       the same, with Debian's copyright file (the MIT licence
#                    and a stanza for each component the program links),
#                    THIRD-PARTY-NOTICES, changelog.gz and the lintian
#                    override for the static link
#   .tar.gz          one folder, divide-VERSION-CPU-SYSTEM/, holding the
#                    program, its manual page divide.1, README.md,
#                    CHANGELOG.md, LICENSE and THIRD-PARTY-NOTICES, as a user
#                    unpacks and reads them
#   ZIP              the same folder with divide.exe and, for a Windows user,
#                    README.txt (the manual page's Windows view), CHANGELOG.txt,
#                    LICENSE.txt and THIRD-PARTY-NOTICES.txt, with CR LF line
#                    ends
#
# Each install rule belongs to a component: "program" and "licence" (what
# `cmake --install` installs), "debian" (Debian's files) and "archive" (the
# archives' folder); the last two are installed only when they are named. The
# .deb is made of program and debian, whose copyright file carries the
# licence (a second copy in its doc folder is one that lintian refuses), an
# archive of archive alone.
#
# The package preset (cmake/make-packages.cmake) makes them reproducible: it
# sets SOURCE_DATE_EPOCH, with which cpack stamps every file of a package, and
# rewrites what cpack leaves to the machine and the builder. The manual page
# and changelog are compressed here without a name or time stamp of their own.

# The project's own address (its commits'), whoever packages it.
set(divide_upstream_contact "divide developers <maintainers@users.noreply.c-seed-fa29a18f.example>")
# A packager sets these when configuring (-D...); the package preset passes
# them on to each release tree.
set(DIVIDE_PACKAGE_MAINTAINER "${divide_upstream_contact}" CACHE STRING "Who maintains the packages, as \"name <address>\": the .deb's Maintainer field")
set(DIVIDE_PACKAGE_HOMEPAGE "" CACHE STRING
    "The project's home page, the .deb's Homepage field (none when empty)")

set(CPACK_PACKAGE_NAME divide)
set(CPACK_PACKAGE_VENDOR "the divide developers")
set(CPACK_PACKAGE_CONTACT "${DIVIDE_PACKAGE_MAINTAINER}")
if(DIVIDE_PACKAGE_HOMEPAGE)
    set(CPACK_PACKAGE_HOMEPAGE_URL "${DIVIDE_PACKAGE_HOMEPAGE}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(divide_packaging_sources ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_RESOURCE_FILE_README ${divide_packaging_sources}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The packages' program is stripped; `cmake --install` leaves that to --strip
# (a distribution strips it itself, keeping the symbols apart).
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The folders of an install are rwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The target in the archives' names and top folder: divide-1.0.0-x86_64-linux,
# divide-1.0.0-armhf-linux, divide-1.0.0-i686-windows. A Linux tree takes both
# its names from its Debian architecture's row of
# cmake/debian-architectures.cmake: the archive's processor, and dpkg's name
# for the .deb (cpack would ask dpkg for the host's, which is wrong for a cross
# build). Without one, its .deb would carry a wrong name: configure stops.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    if(NOT DIVIDE_DEBIAN_ARCH)
        list(TRANSFORM DIVIDE_DEBIAN_ARCHITECTURES REPLACE " .*$" "" OUTPUT_VARIABLE divide_names)
        list(JOIN divide_names ", " divide_names)
        message(FATAL_ERROR "This Linux tree (processor ${CMAKE_SYSTEM_PROCESSOR}) has no Debian "
                            "architecture to name its .deb by: configure with "
                            "-DDIVIDE_DEBIAN_ARCH=NAME, one of ${divide_names}")
    endif()
    divide_debian_architecture(${DIVIDE_DEBIAN_ARCH} divide_target)
    set(divide_cpu ${divide_target_ARCHIVE})
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DIVIDE_DEBIAN_ARCH})
else()
    string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" divide_cpu)
endif()
string(TOLOWER "${CMAKE_SYSTEM_NAME}" divide_system)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${divide_cpu}-${divide_system})

# Which components each generator packs: cpack reads this file once for each.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/cpack-components.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
# Made by cmake/packaging.cmake: the components of each package.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL program debian)
else()
    set(CPACK_COMPONENTS_ALL archive)
    # Its files inside one top folder, named as the archive.
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
]])

# The archive's top folder holds the packages' README and changelog, each
# version's entry at the changelog's top.
file(STRINGS ${divide_packaging_sources}/CHANGELOG.md divide_changes_top REGEX "^## " LIMIT_COUNT 1)
if(NOT divide_changes_top MATCHES "^## ${PROJECT_VERSION} ")
    message(FATAL_ERROR "packaging/CHANGELOG.md's first entry is \"${divide_changes_top}\": "
                        "give version ${PROJECT_VERSION} an entry at its top")
endif()

set(divide_packaging ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# Every package carries THIRD-PARTY-NOTICES, the notice of the code that its
# program links and is not ours, made when cpack installs the package's files
# (cmake/third-party-notices.cmake) from the program's link map, which names
# what the link took, and from the Debian packages that hold it.
target_link_options(divide PRIVATE "LINKER:-Map=${divide_packaging}/divide.map")
find_program(DIVIDE_DPKG_QUERY dpkg-query)
# The preset that builds this target, for the notice's relinking: the native
# release, or the cross build of the tree's Debian architecture (every row of
# the table has its NAME-release preset).
set(divide_preset release)
if(CMAKE_CROSSCOMPILING AND DIVIDE_DEBIAN_ARCH)
    set(divide_preset ${DIVIDE_DEBIAN_ARCH}-release)
endif()
function(divide_install_notice kind component)
    install(CODE "set(DIVIDE_MAP [==[${divide_packaging}/divide.map]==])
                  set(DIVIDE_TEXTS_DIR [==[${divide_packaging}]==])
                  set(DIVIDE_DPKG_QUERY [==[${DIVIDE_DPKG_QUERY}]==])
                  set(DIVIDE_VERSION ${PROJECT_VERSION})
                  set(DIVIDE_PRESET ${divide_preset})
                  set(DIVIDE_WINDOWS ${WIN32})
                  set(DIVIDE_KIND ${kind})
                  ${ARGN}
                  include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/third-party-notices.cmake]==])"
            COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

if(WIN32)
    # Installed or unpacked, the same folder: the program beside its texts for
    # a Windows user, README.txt (the manual page's Windows view), the licence
    # and the changelog, all with CR LF line ends. cmake/windows-texts.cmake
    # makes them when the program is installed, as when the archive is made,
    # so that building divide.exe needs no groff.
    install(TARGETS divide RUNTIME DESTINATION . COMPONENT archive)
    install(CODE "set(DIVIDE_SOURCE_DIR [==[${PROJECT_SOURCE_DIR}]==])
                  set(DIVIDE_TEXTS_DIR [==[${divide_packaging}]==])
                  include([==[${CMAKE_CURRENT_LIST_DIR}/windows-texts.cmake]==])"
            COMPONENT archive)
    divide_install_notice(archive archive)
    set(CPACK_GENERATOR ZIP)
    include(CPack)
    return()
endif()

include(GNUInstallDirs)
find_program(DIVIDE_GZIP gzip REQUIRED)
set(divide_debian ${PROJECT_SOURCE_DIR}/packaging/debian)

# The manual page, compressed as Debian wants it. Its title line names this
# version in the source itself, so that the page reads the same from the
# source tree (man -l doc/divide.1) as installed.
file(STRINGS doc/divide.1 divide_manual_title REGEX "^\\.TH ")
if(NOT divide_manual_title MATCHES " \"divide ${PROJECT_VERSION}\" ")
    message(FATAL_ERROR "doc/divide.1's title line is \"${divide_manual_title}\": "
                        "give it \"divide ${PROJECT_VERSION}\"")
endif()
add_custom_command(
    OUTPUT ${divide_packaging}/divide.1.gz
    COMMAND ${DIVIDE_GZIP} -n -9 -c ${PROJECT_SOURCE_DIR}/doc/divide.1 > ${divide_packaging}/divide.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/divide.1
    COMMENT "Compressing the manual page"
    VERBATIM)

# Debian's changelog: its latest entry is this version.
file(STRINGS ${divide_debian}/changelog divide_changelog_top LIMIT_COUNT 1)
if(NOT divide_changelog_top MATCHES "^divide \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog begins with \"${divide_changelog_top}\": "
                        "give version ${PROJECT_VERSION} an entry at its top")
endif()
add_custom_command(
    OUTPUT ${divide_packaging}/changelog.gz
    COMMAND ${DIVIDE_GZIP} -n -9 -c ${divide_debian}/changelog > ${divide_packaging}/changelog.gz
    DEPENDS ${divide_debian}/changelog
    COMMENT "Compressing Debian's changelog"
    VERBATIM)
add_custom_target(divide_package_files ALL
    DEPENDS ${divide_packaging}/divide.1.gz ${divide_packaging}/changelog.gz)

# Debian's machine-readable copyright file, with the licence text of LICENSE
# (Debian calls the MIT licence "Expat"): each line indented by one blank, an
# empty line written as " .".
file(STRINGS LICENSE divide_license_lines)
string(REGEX REPLACE "^Copyright \\(c\\) " "" divide_copyright_years_holder "${DIVIDE_COPYRIGHT}")
set(divide_license_text "")
set(divide_in_text FALSE)
foreach(line IN LISTS divide_license_lines)
    if(line MATCHES "^Permission is hereby granted")
        set(divide_in_text TRUE)
    endif()
    if(NOT divide_in_text)
        continue()
    endif()
    if(line STREQUAL "")
        string(APPEND divide_license_text " .\n")
    else()
        string(APPEND divide_license_text " ${line}\n")
    endif()
endforeach()
string(REGEX REPLACE "\n$" "" divide_license_text "${divide_license_text}")
# The stanzas of the linked components follow it, made with the notice.
configure_file(${divide_debian}/copyright.in ${divide_packaging}/copyright.ours @ONLY)

# The program, installed into DESTINATION for COMPONENT. Stripped (--strip,
# and in the packages), it loses the .comment section too, as Debian's
# dh_strip takes it out: the names and versions of the compilers that made
# each object, of no use to a user.
function(divide_install_program destination component)
    install(TARGETS divide RUNTIME DESTINATION ${destination} COMPONENT ${component} ${ARGN})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/divide\"
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR \"strip --remove-section=.comment failed: \${status}\")
        endif()
    endif()" COMPONENT ${component} ${ARGN})
endfunction()

divide_install_program(${CMAKE_INSTALL_BINDIR} program)
install(FILES ${divide_packaging}/divide.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT program)
install(FILES ${divide_packaging_sources}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT program)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
# Debian's own files, only in the .deb (and not installed without a component),
# and the notice, with the copyright file.
install(FILES ${divide_packaging}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
divide_install_notice(debian debian
    "set(DIVIDE_COPYRIGHT [==[${divide_packaging}/copyright.ours]==])
     set(DIVIDE_DOC_DIR [==[${CMAKE_INSTALL_DOCDIR}]==])")
# lintian's override for the static link, with its reason, for what the
# program is (DIVIDE_STATIC_PIE, cmake/program-link.cmake). A dynamic link
# needs none.
if(DIVIDE_STATIC AND DIVIDE_STATIC_PIE)
    set(divide_lintian_override [=[
# It is linked static-pie, to be loaded at a random address: a
# position-independent ELF with no dynamic loader, which lintian takes for a
# shared library that names none of the libraries it needs. It needs none.
divide: shared-library-lacks-prerequisites [usr/bin/divide]]=])
elseif(DIVIDE_STATIC AND DIVIDE_PIE)
    set(divide_lintian_override [=[
# It is a plain static executable: the C library of this architecture has no
# start-up code for a static-pie program, which would be loaded at a random
# address.
divide: statically-linked-binary [usr/bin/divide]]=])
elseif(DIVIDE_STATIC)
    set(divide_lintian_override [=[
# It is a plain static executable, built without position independence
# (DIVIDE_PIE=OFF) to spare the start-up's self-relocation.
divide: statically-linked-binary [usr/bin/divide]]=])
endif()
if(DIVIDE_STATIC)
    configure_file(${divide_debian}/lintian-overrides.in ${divide_packaging}/lintian-overrides @ONLY)
    install(FILES ${divide_packaging}/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
            RENAME divide COMPONENT debian EXCLUDE_FROM_ALL)
endif()
# The archives' one folder: the program with its manual page and texts.
divide_install_program(. archive EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/doc/divide.1 ${divide_packaging_sources}/README.md
              ${divide_packaging_sources}/CHANGELOG.md LICENSE
        DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
divide_install_notice(archive archive)

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The extended description; cpack puts the summary line above it. What the
# program does is the manual page's to say: this points there.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "divide asks at the console for a dividend and a divisor, each on a line of
its own, and prints their integer quotient; its texts are in Russian. It is
one static executable that needs no library. The manual page divide(1)
describes its entries, texts, failures and error numbers.")
# The release executable is linked statically: it needs no library package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

include(CPack)
