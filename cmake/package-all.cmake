# The package preset: this configuration builds no program of its own. Its one
# target runs cmake/make-packages.cmake, which configures, builds and packs
# each release tree named below in a folder of its own under this build tree,
# then gathers the packages and their SHA256SUMS into DIVIDE_PACKAGE_DIR.
#
# Another release tree joins by adding its configure preset (a release build
# without tests, which installs what its packages hold) to this list.
set(DIVIDE_PACKAGE_PRESETS release arm64-release windows-release CACHE STRING
    "Configure presets of the release trees whose packages are made")
set(DIVIDE_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packages CACHE PATH
    "Folder that receives every package and SHA256SUMS")

add_custom_target(packages ALL
    COMMAND ${CMAKE_COMMAND}
            -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -D TREES_DIR=${CMAKE_BINARY_DIR}
            -D PACKAGE_DIR=${DIVIDE_PACKAGE_DIR}
            "-D PRESETS=${DIVIDE_PACKAGE_PRESETS}"
            -P ${CMAKE_CURRENT_LIST_DIR}/make-packages.cmake
    USES_TERMINAL
    VERBATIM)
