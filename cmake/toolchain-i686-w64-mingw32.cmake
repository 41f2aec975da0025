# Cross-compiling for 32-bit Windows with Debian's mingw-w64 (the POSIX-thread variant).
# The C and C++ run-times and winpthread are linked statically, so the
# programs need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(DUPLORA_MINGW_TRIPLET i686-w64-mingw32)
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

# No emulator: this machine's kernel runs no 32-bit programs, so the 32-bit
# build is built and checked (objdump) but its test programs are not run.
