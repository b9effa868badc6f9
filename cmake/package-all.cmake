# The package preset: this configuration builds no program of its own. Its one
# target runs cmake/make-packages.cmake, which configures, builds and packs
# each release tree named below in a folder of its own under this build tree,
# then gathers the packages, their SHA256SUMS and the build information into
# DIVIDE_PACKAGE_DIR.
#
# Another release tree joins by adding its configure preset (a release build
# without tests, which installs what its packages hold) to this list.
set(DIVIDE_PACKAGE_PRESETS release arm64-release windows-release CACHE STRING
    "Configure presets of the release trees whose packages are made")
set(DIVIDE_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packages CACHE PATH
    "Folder that receives every package, SHA256SUMS and the build information")
# What a packager sets here goes to every release tree, where
# cmake/packaging.cmake gives the defaults; left empty, a tree takes its default.
set(DIVIDE_PACKAGE_MAINTAINER "" CACHE STRING
    "Who maintains the packages, as \"name <address>\" (empty: the project's address)")
set(DIVIDE_PACKAGE_HOMEPAGE "" CACHE STRING "The project's home page (empty: none)")
set(divide_tree_options "")
foreach(variable DIVIDE_PACKAGE_MAINTAINER DIVIDE_PACKAGE_HOMEPAGE)
    if("${${variable}}" STREQUAL "")
        list(APPEND divide_tree_options -U ${variable})
    else()
        list(APPEND divide_tree_options "-D${variable}=${${variable}}")
    endif()
endforeach()

add_custom_target(packages ALL
    COMMAND ${CMAKE_COMMAND}
            -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -D TREES_DIR=${CMAKE_BINARY_DIR}
            -D PACKAGE_DIR=${DIVIDE_PACKAGE_DIR}
            "-D PRESETS=${DIVIDE_PACKAGE_PRESETS}"
            -D VERSION=${PROJECT_VERSION}
            "-D TREE_OPTIONS=${divide_tree_options}"
            -P ${CMAKE_CURRENT_LIST_DIR}/make-packages.cmake
    USES_TERMINAL
    VERBATIM)
