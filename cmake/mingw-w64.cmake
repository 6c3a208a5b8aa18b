# Cross build for 64-bit Windows with mingw-w64 (the posix thread model, which
# std::thread needs):
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake \
#         -DVORELPACK_WINDOWS_DEPS=<folder made by scripts/windows-deps.sh>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# The third-party libraries built for this target by scripts/windows-deps.sh,
# beside the ones Debian ships for it (zlib).
set(VORELPACK_WINDOWS_DEPS "$ENV{VORELPACK_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the libraries built for the Windows target")
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
if(VORELPACK_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VORELPACK_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only: the programs must need nothing but system DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
