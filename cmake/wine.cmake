# The Windows build's tests run under wine: the toolchain file makes wine64
# the CMAKE_CROSSCOMPILING_EMULATOR, which ctest puts in front of every test
# executable (and tests/e2e in front of the program it drives).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT DIVIDE_WINESERVER)
    message(FATAL_ERROR "The Windows tests need wine64 (apt-get install wine64); "
                        "configure with -DBUILD_TESTING=OFF to build without them.")
endif()

# The tests' wine prefix is made once, as part of the build, and not by the
# first test: wine prints a few lines on its first start even when told to be
# quiet, and that first start takes seconds. The unit tests are listed by
# running their executable when ctest starts, before any test or fixture runs,
# so the prefix must be there by then.
set(divide_wineprefix ${CMAKE_BINARY_DIR}/wineprefix)
add_custom_command(
    OUTPUT ${divide_wineprefix}/system.reg
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${divide_wineprefix} WINEDEBUG=-all
            ${DIVIDE_WINE} wineboot --init
    # The registry files are complete once the server has gone.
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${divide_wineprefix} ${DIVIDE_WINESERVER} -w
    COMMENT "Creating the wine prefix for the tests"
    VERBATIM)
add_custom_target(divide_wineprefix ALL DEPENDS ${divide_wineprefix}/system.reg)

# One wine server for the whole test run: up before the first test (listing
# the unit tests may already have started it) and ended after the last, so
# that no test ever meets a server that is starting or shutting down. Every
# Windows test requires the fixture.
add_test(NAME wine.server.start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit)
add_test(NAME wine.server.stop
         COMMAND sh -c "WINEPREFIX=\"$1\" \"$2\" -k; WINEPREFIX=\"$1\" \"$2\" -w"
                 sh ${divide_wineprefix} ${DIVIDE_WINESERVER})
set_tests_properties(wine.server.start PROPERTIES FIXTURES_SETUP wine_server)
set_tests_properties(wine.server.stop PROPERTIES FIXTURES_CLEANUP wine_server)
set(DIVIDE_TEST_PROPERTIES FIXTURES_REQUIRED wine_server)
