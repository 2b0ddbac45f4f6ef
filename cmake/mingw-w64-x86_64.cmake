# 64-bit Windows with Debian's mingw-w64 (the posix thread model, which std::thread needs), run
# under wine. VEPRON_WINDOWS_PREFIX (a cache variable or the environment) is the folder
# tools/windows-deps.sh built the static libraries into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

if(NOT VEPRON_WINDOWS_PREFIX AND DEFINED ENV{VEPRON_WINDOWS_PREFIX})
  set(VEPRON_WINDOWS_PREFIX $ENV{VEPRON_WINDOWS_PREFIX})
endif()
set(VEPRON_WINDOWS_PREFIX "${VEPRON_WINDOWS_PREFIX}" CACHE PATH "The cross-built libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEPRON_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${VEPRON_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# mingw's zlib comes as a DLL's import library too (libz.dll.a), which FindZLIB prefers.
set(ZLIB_USE_STATIC_LIBS ON)

# Everything static, the C and C++ runtimes and winpthreads included: the program needs only the
# system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
