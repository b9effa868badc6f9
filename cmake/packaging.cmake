# Install rules and the packages that cpack makes from them: a ZIP for
# Windows with divide.exe and the README side by side, a .deb and a .tar.gz
# for Linux with the program in bin and the README among the docs.
if(WIN32)
    install(TARGETS divide RUNTIME DESTINATION .)
    install(FILES README.md DESTINATION .)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
else()
    include(GNUInstallDirs)
    install(TARGETS divide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
    set(CPACK_GENERATOR DEB TGZ)
    # CPack names the .deb's architecture after the host's dpkg, and the
    # archive after the system alone: a cross build says what it was built for.
    if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
        set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
        set(CPACK_SYSTEM_NAME Linux-aarch64)
    endif()
endif()

set(CPACK_PACKAGE_NAME divide)
set(CPACK_PACKAGE_VENDOR "divide")
set(CPACK_PACKAGE_CONTACT "divide developers <divide@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The release executable is linked statically: it needs no library package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

include(CPack)
