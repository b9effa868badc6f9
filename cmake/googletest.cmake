# GoogleTest for the unit tests: the installed one by default (find_package in
# tests/unit), or built here from its sources when DIVIDE_GTEST_SOURCE_DIR names
# them. A cross build needs the latter: an installed GoogleTest is built for
# the host. On Debian the googletest package puts the sources in
# /usr/src/googletest.
set(DIVIDE_GTEST_SOURCE_DIR "" CACHE PATH
    "GoogleTest sources to build with the tests instead of an installed GoogleTest")

if(DIVIDE_GTEST_SOURCE_DIR)
    if(NOT EXISTS ${DIVIDE_GTEST_SOURCE_DIR}/CMakeLists.txt)
        divide_missing_package(googletest
            "No GoogleTest sources in ${DIVIDE_GTEST_SOURCE_DIR} (apt-get install googletest); "
            "configure with -DBUILD_TESTING=OFF to build without the tests.")
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${DIVIDE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Built without optimisation, whatever the build type: its speed is nothing
    # to the tests, and optimised it is the longest compile of a cross build
    # (20 s against 9). Its warnings (GCC 12 finds a false -Wrestrict in it)
    # are not the project's to mend.
    target_compile_options(gtest PRIVATE -O0 -w)
    if(NOT TARGET GTest::gtest)  # GoogleTest 1.12 and later define it
        add_library(GTest::gtest ALIAS gtest)
    endif()
endif()
