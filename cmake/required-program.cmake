# divide_missing_package(<package> <message>...): stops configure for
# something the build cannot do without, which the Debian package <package>
# has. It first writes the package's name to the file missing-package in the
# build tree: the answer that ./run-tests reads to tell a suite whose tools
# are missing (skipped, or a failure with CI=true) from one that fails. The
# message, its parts joined, is for the person reading configure's output.
function(divide_missing_package package)
    file(WRITE ${CMAKE_BINARY_DIR}/missing-package "${package}\n")
    string(JOIN "" message ${ARGN})
    message(FATAL_ERROR "${message}")
endfunction()

# divide_require_program(<variable> <package> <name>...): find_program for a
# tool that the build cannot do without. When none of the names is found,
# configure stops and names the Debian package that has the tool.
function(divide_require_program variable package)
    find_program(${variable} NAMES ${ARGN})
    if(NOT ${variable})
        list(JOIN ARGN " or " names)
        divide_missing_package(${package} "This build needs ${names} (apt-get install ${package})")
    endif()
endfunction()
