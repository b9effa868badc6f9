# Install rules and the packages that cpack makes from them.
#
#   Linux .deb     bin/divide, the manual page, and in share/doc/divide the
#                  README, Debian's copyright file (the MIT licence) and
#                  changelog.gz; the lintian override for the static link
#   Linux .tar.gz  the same program, manual page and README, with LICENSE
#                  in place of Debian's files
#   Windows ZIP    divide.exe, README.md and LICENSE side by side
#
# Each install rule belongs to a component: "program" (the program, its
# manual page and README), "licence" (LICENSE) and "debian" (Debian's files,
# left out of a plain install). The archives hold what `cmake --install`
# installs, program and licence; the .deb is made of program and debian.
#
# The package preset (cmake/make-packages.cmake) makes them reproducible: it
# sets SOURCE_DATE_EPOCH, with which cpack stamps every file of a package, and
# rewrites what cpack leaves to the machine. The manual page and changelog are
# compressed here without a name or time stamp of their own.

set(CPACK_PACKAGE_NAME divide)
set(CPACK_PACKAGE_VENDOR "the divide developers")
# The address of the project's commits.
set(CPACK_PACKAGE_CONTACT "divide developers <maintainers@users.noreply.c-seed-fa29a18f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The folders of the packages are rwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# One .deb of the program and Debian's files (the licence is in Debian's
# copyright file there).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program debian)

if(WIN32)
    install(TARGETS divide RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md DESTINATION . COMPONENT program)
    install(FILES LICENSE DESTINATION . COMPONENT licence)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
    include(CPack)
    return()
endif()

include(GNUInstallDirs)
find_program(DIVIDE_GZIP gzip REQUIRED)
set(divide_debian ${PROJECT_SOURCE_DIR}/packaging/debian)
set(divide_packaging ${CMAKE_CURRENT_BINARY_DIR}/packaging)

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
configure_file(${divide_debian}/copyright.in ${divide_packaging}/copyright @ONLY)

install(TARGETS divide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${divide_packaging}/divide.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT program)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
# Debian's own files, only in the .deb (and not installed without a component).
install(FILES ${divide_packaging}/copyright ${divide_packaging}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${divide_debian}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME divide COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB TGZ)
# "Linux" alone for x86-64, the file name that the packages have always had;
# any other processor is named (divide-1.0.0-Linux-aarch64.tar.gz).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME})
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-aarch64)
else()
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg's name for the processor the program is built for (cpack would ask
# dpkg for the host's, which is wrong for a cross build).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
# The extended description; cpack puts the summary line above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "divide asks at the console for a dividend A, a 64-bit signed integer, and a
divisor B, a 32-bit signed integer, each entered on a line of its own in
decimal or hexadecimal. When B is less than A it prints their integer
quotient, truncated toward zero and written in full; otherwise it says that A
must be greater than B. Its texts are in Russian, written as Windows-1251
bytes to files and pipes, and in UTF-8 to a terminal whose locale is UTF-8.
A bad entry, a refused read or write, or a zero divisor ends it with a
three-line report on standard error and exit status 1.")
# The release executable is linked statically: it needs no library package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

include(CPack)
