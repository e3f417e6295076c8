# Cross-builds 64-bit Windows programs on Debian with mingw-w64. The -posix compilers have the
# thread model that std::thread needs; the win32 one has none.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VOIP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOIP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOIP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VOIP_MINGW_TRIPLET}-windres)

# Libraries and headers of the target only, never the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${VOIP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: without -static they need the mingw runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The C99 printf of mingw, so that %zu and %lld print, and format checks know them.
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
