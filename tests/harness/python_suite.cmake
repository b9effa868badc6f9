# The Python suites (tests/e2e, tests/screen) register their tests here: the
# runner of a suite lists them, so that a case or group added in Python runs
# without a word in CMake, and the runner skips, saying why, what does not
# apply to the target.
include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# divide_command_line(VARIABLE WORD...): the words as one command line, each
# quoted, as the runners' --program (and --russian-program) split it.
function(divide_command_line variable)
    set(line "")
    foreach(word IN LISTS ARGN)
        string(APPEND line "'${word}' ")
    endforeach()
    string(STRIP "${line}" line)
    set(${variable} "${line}" PARENT_SCOPE)
endfunction()

# divide_python_suite(SUITE RUNNER [OPTIONS option...] [FIXTURES fixture...]):
# a test SUITE.NAME for each NAME that RUNNER --list prints, which runs RUNNER
# on the built program (under the build's emulator) for that NAME with
# OPTIONS, and requires FIXTURES beside DIVIDE_TEST_PROPERTIES. A run in
# which every case was skipped ends with status 77, and shows as a skipped
# test.
function(divide_python_suite suite runner)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OPTIONS;FIXTURES")
    # The harness needs a POSIX host: on Windows itself no suite is
    # registered (it tests the Windows program from Linux, under wine).
    if(WIN32 AND NOT CMAKE_CROSSCOMPILING)
        message(STATUS "The ${suite} suite is not registered: it runs on a POSIX host only")
        return()
    endif()

    # A changed or added Python file lists again at the next build.
    get_filename_component(folder ${runner} DIRECTORY)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.py ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/*.py)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources})
    execute_process(COMMAND ${Python3_EXECUTABLE} ${runner} --list
                    OUTPUT_VARIABLE names ERROR_VARIABLE error RESULT_VARIABLE failed)
    if(failed OR names STREQUAL "")
        message(FATAL_ERROR "${runner} --list listed no tests: ${error}")
    endif()
    string(STRIP "${names}" names)
    string(REPLACE "\n" ";" names "${names}")

    if(WIN32)
        set(target windows)
    else()
        set(target posix)
    endif()
    # The emulator (wine, qemu-user) goes in front of the program that the
    # runner drives; the interpreter is named by its path rather than by its
    # imported target, which would get the emulator as well.
    divide_command_line(program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:divide>)
    foreach(name IN LISTS names)
        add_test(NAME ${suite}.${name}
                 COMMAND ${Python3_EXECUTABLE} ${runner} --program ${program}
                         --target ${target} ${arg_OPTIONS} ${name})
        set_tests_properties(${suite}.${name} PROPERTIES SKIP_RETURN_CODE 77
                             ${DIVIDE_TEST_PROPERTIES})
        if(arg_FIXTURES)
            set_property(TEST ${suite}.${name} APPEND PROPERTY FIXTURES_REQUIRED ${arg_FIXTURES})
        endif()
    endforeach()
endfunction()
