# The package preset: this configuration builds no program of its own. It
# configures, builds and packs each release tree in a folder of its own under
# this build tree, each as a target of its own, so that the trees are made
# side by side (as many at once as the build's jobs), then gathers the
# packages, their SHA256SUMS and the build information into
# DIVIDE_PACKAGE_DIR. cmake/make-packages.cmake does each step.
#
# The release trees are the configure presets named "release" or
# "<target>-release" (a release build without tests, which installs what its
# packages hold) in CMakePresets.json: another one joins by being added there.
file(READ ${PROJECT_SOURCE_DIR}/CMakePresets.json divide_presets_json)
string(JSON divide_preset_count LENGTH "${divide_presets_json}" configurePresets)
set(divide_release_presets "")
math(EXPR divide_last "${divide_preset_count} - 1")
foreach(index RANGE ${divide_last})
    string(JSON preset GET "${divide_presets_json}" configurePresets ${index} name)
    string(JSON hidden ERROR_VARIABLE no_hidden GET "${divide_presets_json}" configurePresets ${index} hidden)
    if(preset MATCHES "^(.+-)?release$" AND NOT hidden)
        list(APPEND divide_release_presets ${preset})
    endif()
endforeach()
set(DIVIDE_PACKAGE_PRESETS ${divide_release_presets} CACHE STRING
    "Configure presets of the release trees whose packages are made (by default every release preset)")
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

set(divide_make_packages ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -D TREES_DIR=${CMAKE_BINARY_DIR} -D VERSION=${PROJECT_VERSION})
# First the commit and its time, which every tree's packages are stamped with.
add_custom_target(package_source
    COMMAND ${divide_make_packages} -D STEP=source -P ${CMAKE_CURRENT_LIST_DIR}/make-packages.cmake
    VERBATIM)
set(divide_tree_targets "")
foreach(preset IN LISTS DIVIDE_PACKAGE_PRESETS)
    add_custom_target(package_tree_${preset}
        COMMAND ${divide_make_packages} -D STEP=tree -D PRESET=${preset}
                "-D TREE_OPTIONS=${divide_tree_options}"
                -P ${CMAKE_CURRENT_LIST_DIR}/make-packages.cmake
        COMMENT "The release tree ${preset}: configured, built and packed"
        VERBATIM)
    add_dependencies(package_tree_${preset} package_source)
    list(APPEND divide_tree_targets package_tree_${preset})
endforeach()
add_custom_target(packages ALL
    COMMAND ${divide_make_packages} -D STEP=gather -D PACKAGE_DIR=${DIVIDE_PACKAGE_DIR}
            "-D PRESETS=${DIVIDE_PACKAGE_PRESETS}"
            -P ${CMAKE_CURRENT_LIST_DIR}/make-packages.cmake
    VERBATIM)
add_dependencies(packages ${divide_tree_targets})
