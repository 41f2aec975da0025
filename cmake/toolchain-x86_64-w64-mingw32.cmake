# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX-thread variant).
# The C and C++ run-times and winpthread are linked statically, so the
# programs need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DUPLORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DUPLORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DUPLORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DUPLORA_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${DUPLORA_MINGW_TRIPLET}-objdump CACHE FILEPATH "objdump for PE files")

set(CMAKE_FIND_ROOT_PATH /usr/${DUPLORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The test programs run under Wine, each in a prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
