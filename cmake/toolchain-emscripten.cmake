# Building for the browser with Debian's emscripten package: its system
# libraries come prebuilt, so the build works offline.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# A throw must reach its catch: a default build aborts on one.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# The test programs run under node; node 20's own fetch must not load the
# WebAssembly in place of the file next to the program.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node;--no-experimental-fetch)
