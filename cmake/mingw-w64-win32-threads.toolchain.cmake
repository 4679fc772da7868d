# The mingw-w64 toolchain with the win32 thread model, for the shipped module's
# own build (see mingw-w64.toolchain.cmake).
set(OSTRELLE_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.toolchain.cmake)
