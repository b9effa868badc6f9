# clang for the mingw-w64 run-time, for the processor that the toolchain file
# including this sets (cmake/clang-mingw-w64-x86_64.cmake,
# cmake/clang-mingw-w64-i686.cmake): a second compiler for the same targets
# as mingw-w64's GCC.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-target.cmake)

divide_require_program(CMAKE_C_COMPILER clang clang)
divide_require_program(CMAKE_CXX_COMPILER clang clang++)
set(CMAKE_C_COMPILER_TARGET ${DIVIDE_MINGW_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${DIVIDE_MINGW_PREFIX})

# The headers and libraries of the mingw-w64 run-time, and not the host's.
set(CMAKE_SYSROOT /usr/${DIVIDE_MINGW_PREFIX})

# The C++ library is that of mingw-w64's GCC, in its posix thread model (as
# GoogleTest needs). clang does not find it by itself: Debian names GCC's
# folder 12-posix, which clang does not take for a version. So it is named
# here, and clang's driver, which leaves out the thread library that this
# libstdc++ calls, is given it. lld links: it takes the libraries in any order.
divide_require_program(DIVIDE_MINGW_GCC mingw-w64 ${DIVIDE_MINGW_PREFIX}-gcc-posix)
divide_require_program(DIVIDE_LLD lld ld.lld)
execute_process(COMMAND ${DIVIDE_MINGW_GCC} -print-libgcc-file-name
                OUTPUT_VARIABLE divide_mingw_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(divide_mingw_gcc_dir ${divide_mingw_libgcc} DIRECTORY)
set(divide_libstdcxx ${divide_mingw_gcc_dir}/include/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${divide_libstdcxx} ${divide_libstdcxx}/${DIVIDE_MINGW_PREFIX} ${divide_libstdcxx}/backward)
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -fuse-ld=lld -L${divide_mingw_gcc_dir} -lpthread")

# mingw-w64's nm, which gives a function of the PE symbol table no size,
# where llvm-nm gives it a size of 0: the end-to-end suite then finds where
# the function ends, at the next symbol, to check a failure's origin.
divide_require_program(CMAKE_NM mingw-w64 ${DIVIDE_MINGW_PREFIX}-nm)
