# How the program is optimised and linked, beyond its sources: in one place,
# for the program and for what is measured against it.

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

include(CheckLinkerFlag)
check_linker_flag(CXX LINKER:--gc-sections DIVIDE_LINKER_GC_SECTIONS)

# Links `target` the way the program is linked: statically (DIVIDE_STATIC;
# a Windows build links every executable so), without the sections that
# nothing refers to (the library members that link-time optimisation found
# it needed no more, among them), and on Windows with no build time in the
# PE header, so that the same sources give the same file. The benchmark's
# floor is linked so too, so that it compares like with like.
function(divide_link_like_the_program target)
    if(DIVIDE_STATIC)
        target_link_options(${target} PRIVATE -static)
    endif()
    if(DIVIDE_LINKER_GC_SECTIONS)
        target_link_options(${target} PRIVATE LINKER:--gc-sections)
    endif()
    if(WIN32)
        target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp)
    endif()
endfunction()
