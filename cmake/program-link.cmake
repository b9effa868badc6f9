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
    if(NOT DIVIDE_LTO)
        message(STATUS "No link-time optimisation with this compiler: ${divide_lto_error}")
    endif()
endif()

# Gives the targets that make up the program link-time optimisation.
function(divide_optimise_at_link)
    set_target_properties(${ARGN} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ${DIVIDE_LTO}
                                             INTERPROCEDURAL_OPTIMIZATION_DEBUG OFF)
endfunction()

# divide_check_link(<variable> <option>...): whether a program links with
# the options, as the program is linked (divide_link_mode), and without a
# warning: a linker that does not know an option often only warns and goes
# on, so the check makes the linker's warnings errors, the options' own
# among them: ld takes --fatal-warnings only for what follows it. (CMake's
# check_linker_flag would drop the --fatal-warnings, and its fail patterns
# miss what ld prints.)
include(CheckCXXSourceCompiles)
set(divide_link_mode)
set(divide_compile_mode)
function(divide_check_link variable)
    set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,--fatal-warnings ${divide_link_mode} ${ARGN})
    set(CMAKE_REQUIRED_FLAGS ${divide_compile_mode})
    check_cxx_source_compiles("int main() { return 0; }" ${variable})
endfunction()

# Everywhere, the sections that nothing refers to are left out of the link
# (--gc-sections): among them the library members that the link took in for
# references that link-time optimisation then found it did not need.
add_library(divide_program_link INTERFACE)
divide_check_link(DIVIDE_LINKER_GC_SECTIONS -Wl,--gc-sections)
if(DIVIDE_LINKER_GC_SECTIONS)
    target_link_options(divide_program_link INTERFACE -Wl,--gc-sections)
endif()

# For hardening, on Linux, as a distribution expects of its programs:
#   - position-independent, so that the system loads the program at a
#     random address (ASLR): static-pie where the link is static
#     (DIVIDE_STATIC), which costs the program relocating itself at start
#     (bench/results.md has the figure), and where the target's C library
#     has the start-up code for it (rcrt1.o; Debian 12 ships it for amd64,
#     arm64 and i386 only), the plain static link elsewhere. DIVIDE_STATIC_PIE
#     in the cache says which (for the packages). DIVIDE_PIE=OFF gives the
#     plain static link everywhere, for whoever wants those microseconds back;
#   - RELRO and BIND_NOW (-z relro -z now): the relocated data read-only
#     once the program runs, with nothing bound late;
#   - relative relocations packed (-z pack-relative-relocs, RELR), where the
#     linker takes it: fewer of them to make at start, in a smaller program
#     (Debian 12's linkers for x86-64, i386 and ppc64el do; the others warn
#     that they ignore it);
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
set(divide_static_pie OFF)
if(DIVIDE_PIE)
    add_compile_options(-fPIE)
    set(divide_compile_mode -fPIE)
endif()
if(DIVIDE_PIE AND DIVIDE_STATIC)
    divide_check_link(DIVIDE_LINKS_STATIC_PIE -static-pie)
    if(DIVIDE_LINKS_STATIC_PIE)
        set(divide_static_pie ON)
        set(divide_link_mode -static-pie)
        message(STATUS "The programs are linked static-pie")
    else()
        set(divide_link_mode -static)
        message(STATUS "The programs are linked static, not static-pie, which this "
                       "target's C library does not link")
    endif()
elseif(DIVIDE_PIE)
    set(divide_link_mode -pie)
elseif(DIVIDE_STATIC)
    set(divide_link_mode -static)
else()
    set(divide_link_mode -no-pie)
endif()
set(DIVIDE_STATIC_PIE ${divide_static_pie} CACHE INTERNAL "Whether the programs are linked static-pie")
target_link_options(divide_program_link INTERFACE ${divide_link_mode} -Wl,-z,relro,-z,now)

divide_check_link(DIVIDE_LINKER_PACKS_RELOCATIONS -Wl,-z,pack-relative-relocs)
if(DIVIDE_LINKER_PACKS_RELOCATIONS)
    target_link_options(divide_program_link INTERFACE -Wl,-z,pack-relative-relocs)
endif()

# The tests of a cross build run under an emulator, which has none of the
# target's libraries: every executable there is linked as the program is.
if(CMAKE_CROSSCOMPILING)
    link_libraries(divide_program_link)
endif()
