# How the programs are compiled and linked for hardening, in one place:
# divide links divide_program_link, and so does any program that must be
# linked the way divide is (the benchmark's floor program, whose figures
# divide's are compared with).
#
# On Linux, as a distribution expects of its programs:
#   - position-independent, so that the system loads the program at a
#     random address (ASLR): static-pie where the link is static
#     (DIVIDE_STATIC), which costs the program relocating itself at start,
#     about 13,000 instructions; DIVIDE_PIE=OFF gives the plain static link
#     instead, for whoever wants those microseconds back;
#   - RELRO and BIND_NOW (-z relro -z now): the relocated data read-only
#     once the program runs, with nothing bound late;
#   - relative relocations packed (-z pack-relative-relocs, RELR), where the
#     linker takes it: fewer of them to make at start, in a smaller program
#     (the aarch64 linker of Debian 12 does not);
#   - every object compiled with -fstack-protector-strong.
# On Windows the link is static (DIVIDE_STATIC); mingw-w64's linker sets
# DYNAMIC_BASE, HIGH_ENTROPY_VA and NX_COMPAT of itself.
option(DIVIDE_PIE "Link the Linux programs position-independent: static-pie where static (OFF: the plain static link)" ON)

add_library(divide_program_link INTERFACE)
if(WIN32)
    if(DIVIDE_STATIC)
        target_link_options(divide_program_link INTERFACE -static)
    endif()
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
include(CheckLinkerFlag)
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
