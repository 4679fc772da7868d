# Cross-builds for Windows x64 with mingw-w64; the tests run under wine.
#
# The build and its tests use mingw's posix thread model, which has
# std::thread and std::mutex. The shipped module is built apart with the win32
# thread model (mingw-w64-win32-threads.toolchain.cmake): it starts no thread,
# and the posix model's static winpthreads would add its code, and its
# callbacks on every thread the game starts, to the DLL.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(NOT OSTRELLE_MINGW_THREADS)
    set(OSTRELLE_MINGW_THREADS posix)
endif()
set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-${OSTRELLE_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-${OSTRELLE_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
set(CMAKE_DLLTOOL ${mingw_prefix}-dlltool)
set(CMAKE_OBJDUMP ${mingw_prefix}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/wine-emulator.sh)

# Link the compiler's runtime, winpthreads included, into every binary: the
# game folder (and the wine prefix) holds no mingw runtime DLLs. The linker
# then drops the sections that nothing reaches. It keeps every function that
# has unwind data, since its default script keeps all of .pdata and .xdata, so
# what goes is data and leaf functions: 3.5 KB of the module, 10 KB of the
# tool (BENCHMARKS.md).
set(link_flags "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags}")
