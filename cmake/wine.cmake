# The Windows build's tests run under wine: the toolchain file makes the wine
# of the program's kind (wine64, or the 32-bit wine) the
# CMAKE_CROSSCOMPILING_EMULATOR, which ctest puts in front of every test
# executable (and tests/e2e in front of the program it drives).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(divide_wine_package wine32)
    set(divide_wine_install "dpkg --add-architecture i386; apt-get update; apt-get install wine32")
else()
    set(divide_wine_package wine64)
    set(divide_wine_install "apt-get install wine64")
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR NOT DIVIDE_WINESERVER)
    divide_missing_package(${divide_wine_package}
        "The ${CMAKE_SYSTEM_PROCESSOR} Windows tests need ${divide_wine_package} "
        "(${divide_wine_install}); configure with -DBUILD_TESTING=OFF to build without them.")
endif()

# A second wine system acts as a Russian Windows (ANSI code page 1251, OEM
# 866), for a screen test: wine takes that from the locale it runs under.
set(DIVIDE_RUSSIAN_LOCALE ru_RU.UTF-8)
execute_process(COMMAND locale -a OUTPUT_VARIABLE divide_locales ERROR_QUIET)
if(NOT divide_locales MATCHES "(^|\n)ru_RU\\.(utf8|UTF-8)(\n|$)")
    divide_missing_package(locales
        "The Windows tests run wine as a Russian system, under the ${DIVIDE_RUSSIAN_LOCALE} "
        "locale (apt-get install locales; localedef -i ru_RU -f UTF-8 ru_RU.UTF-8); "
        "configure with -DBUILD_TESTING=OFF to build without them.")
endif()

# divide_wine_system(NAME PREFIX [LOCALE]): a wine prefix for the tests and a
# test fixture wine_NAME that keeps its server up.
#
# The prefix is made once, as part of the build, and not by the first test:
# wine prints a few lines on its first start even when told to be quiet, and
# that first start takes seconds. The unit tests are listed by running their
# executable when ctest starts, before any test or fixture runs, so the
# suite's prefix must be there by then.
#
# One wine server for the whole test run: up before the first test that needs
# it (listing the unit tests may already have started the suite's) and ended
# after the last, so that no test ever meets a server that is starting or
# shutting down. A test that runs a program under wine requires the fixture.
function(divide_wine_system name prefix)
    set(locale_env)
    if(ARGC GREATER 2)
        set(locale_env LC_ALL=${ARGV2})
    endif()
    add_custom_command(
        OUTPUT ${prefix}/system.reg
        COMMAND ${CMAKE_COMMAND} -E env WINEARCH=${DIVIDE_WINE_ARCH} WINEPREFIX=${prefix}
                WINEDEBUG=-all ${locale_env} ${DIVIDE_WINE} wineboot --init
        # The registry files are complete once the server has gone.
        COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix} ${DIVIDE_WINESERVER} -w
        COMMENT "Creating the wine prefix ${prefix}"
        VERBATIM)
    add_custom_target(divide_wine_${name} ALL DEPENDS ${prefix}/system.reg)

    add_test(NAME wine.${name}.start
             COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-run ${DIVIDE_WINE} ${DIVIDE_WINESERVER}
                     ${DIVIDE_WINE_ARCH} ${prefix} cmd /c exit)
    add_test(NAME wine.${name}.stop
             COMMAND sh -c "WINEPREFIX=\"$1\" \"$2\" -k; WINEPREFIX=\"$1\" \"$2\" -w"
                     sh ${prefix} ${DIVIDE_WINESERVER})
    set_tests_properties(wine.${name}.start PROPERTIES FIXTURES_SETUP wine_${name})
    set_tests_properties(wine.${name}.stop PROPERTIES FIXTURES_CLEANUP wine_${name})
    if(locale_env)
        # The server and the system processes that start with it take the
        # locale of the first program.
        set_tests_properties(wine.${name}.start PROPERTIES ENVIRONMENT ${locale_env})
    endif()
endfunction()

# The suite's own: every Windows test runs in it.
divide_wine_system(server ${CMAKE_BINARY_DIR}/wineprefix)
set(DIVIDE_TEST_PROPERTIES FIXTURES_REQUIRED wine_server)

# The Russian system, for the test that runs in it alone: a prefix made under
# that locale, and a server of its own.
set(divide_russian_prefix ${CMAKE_BINARY_DIR}/wineprefix-ru)
divide_wine_system(russian ${divide_russian_prefix} ${DIVIDE_RUSSIAN_LOCALE})
# What runs a Windows program there, as CMAKE_CROSSCOMPILING_EMULATOR does in
# the suite's own; the locale is the caller's to set.
set(DIVIDE_RUSSIAN_WINE ${PROJECT_SOURCE_DIR}/cmake/wine-run ${DIVIDE_WINE} ${DIVIDE_WINESERVER}
    ${DIVIDE_WINE_ARCH} ${divide_russian_prefix})
