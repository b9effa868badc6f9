# How the programs are optimised and linked, in one place: divide links
# divide_program_link, and so does any program that must be linked the way
# divide is (the benchmark's floor program, whose figures divide's are
# compared with).

# Link-time optimisation of the program's own code: calls between its files
# are inlined like calls within one, and what nothing calls is dropped. Every
# build has it but a Debug one and those under the sanitizers, which are made
# to find faults, not to be small.
set(DIVIDE_LTO OFF)
if(NOT DIVIDE_SANITIZE AND NOT DIVIDE_FUZZ)
    include(CheckIPOSupported)
    check_ipo_supported(RESULT DIVIDE_LTO OUTPUT divide_lto_error LANGUAGES CXX)
    if(NOT DIVIDE_LTO AND divide_lto_error MATCHES "\n")
        # The answer is the log of the probe's build, whose failed steps
        # (ninja's "FAILED: libfoo.a" among them) read like this build's own
        # errors: it goes to a file, and configure says what it found.
        set(divide_lto_log ${CMAKE_BINARY_DIR}/CMakeFiles/link-time-optimisation.log)
        file(WRITE ${divide_lto_log} "${divide_lto_error}")
        if(NOT EXISTS "${CMAKE_CXX_COMPILER_AR}")
            # clang's archiver is llvm's, in the llvm package.
            string(CONCAT divide_lto_error "no archiver for its objects (CMAKE_CXX_COMPILER_AR is "
                   "${CMAKE_CXX_COMPILER_AR}; for clang: apt-get install llvm)")
        else()
            set(divide_lto_error "a library of its objects failed to build")
        endif()
        string(APPEND divide_lto_error "; the probe's log is ${divide_lto_log}")
    endif()
    if(NOT DIVIDE_LTO)
        message(STATUS "No link-time optimisation with this compiler: ${divide_lto_error}")
    endif()
endif()

# Gives the targets that make up the program link-time optimisation.
function(divide_optimise_at_link)
    set_target_properties(${ARGN} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ${DIVIDE_LTO}
                                             INTERPROCEDURAL_OPTIMIZATION_DEBUG OFF)
endfunction()

# Everywhere, the sections that nothing refers to are left out of the link
# (--gc-sections): among them the library members that the link took in for
# references that link-time optimisation then found it did not need.
add_library(divide_program_link INTERFACE)
include(CheckLinkerFlag)
check_linker_flag(CXX LINKER:--gc-sections DIVIDE_LINKER_GC_SECTIONS)
if(DIVIDE_LINKER_GC_SECTIONS)
    target_link_options(divide_program_link INTERFACE LINKER:--gc-sections)
endif()

# For hardening, on Linux, as a distribution expects of its programs:
#   - position-independent, so that the system loads the program at a
#     random address (ASLR): static-pie where the link is static
#     (DIVIDE_STATIC), which costs the program relocating itself at start
#     (bench/results.md has the figure); DIVIDE_PIE=OFF gives the plain
#     static link instead, for whoever wants those microseconds back;
#   - RELRO and BIND_NOW (-z relro -z now): the relocated data read-only
#     once the program runs, with nothing bound late;
#   - relative relocations packed (-z pack-relative-relocs, RELR), where the
#     linker takes it: fewer of them to make at start, in a smaller program
#     (the aarch64 linker of Debian 12 does not);
#   - every object compiled with -fstack-protector-strong.
# On Windows the link is static (DIVIDE_STATIC); mingw-w64's linker sets
# DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT of itself.
option(DIVIDE_PIE "Link the Linux programs position-independent: static-pie where static (OFF: the plain static link)" ON)

if(WIN32)
    if(DIVIDE_STATIC)
        target_link_options(divide_program_link INTERFACE -static)
    endif()
    # No build time in the PE header (it reads 0), so that the same sources
    # give the same file.
    target_link_options(divide_program_link INTERFACE LINKER:--no-insert-timestamp)
    return()
endif()

# Every object of the tree: the program's libraries as well as its main.
add_compile_options(-fstack-protector-strong)
if(DIVIDE_PIE)
    add_compile_options(-fPIE)
    if(DIVIDE_STATIC)
        target_link_options(divide_program_link INTERFACE -static-pie)
    else()
        target_link_options(divide_program_link INTERFACE -pie)
    endif()
elseif(DIVIDE_STATIC)
    target_link_options(divide_program_link INTERFACE -static)
else()
    target_link_options(divide_program_link INTERFACE -no-pie)
endif()
target_link_options(divide_program_link INTERFACE -Wl,-z,relro,-z,now)

# A linker that does not know the option only warns, so the check makes its
# warnings errors.
set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,--fatal-warnings)
check_linker_flag(CXX -Wl,-z,pack-relative-relocs DIVIDE_LINKER_PACKS_RELOCATIONS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(DIVIDE_LINKER_PACKS_RELOCATIONS)
    target_link_options(divide_program_link INTERFACE -Wl,-z,pack-relative-relocs)
endif()

# The tests of a cross build run under an emulator, which has none of the
# target's libraries: every executable there is linked as the program is.
if(CMAKE_CROSSCOMPILING)
    link_libraries(divide_program_link)
endif()
