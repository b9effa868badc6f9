# divide_require_program(<variable> <package> <name>...): find_program for a
# tool that the build cannot do without. When none of the names is found,
# configure stops and names the Debian package that has the tool. Every
# check of a missing tool says "apt-get install": that is how ./run-tests
# tells a suite whose tools are missing from one that fails.
function(divide_require_program variable package)
    find_program(${variable} NAMES ${ARGN})
    if(NOT ${variable})
        list(JOIN ARGN " or " names)
        message(FATAL_ERROR "This build needs ${names} (apt-get install ${package})")
    endif()
endfunction()
