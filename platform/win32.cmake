# The Win32 backend: the native half of the platform layer over the Windows API
# and the C++ standard library only. Every .cpp of platform/win32 belongs to it.
set(DUPLORA_BACKEND_DIR ${CMAKE_CURRENT_LIST_DIR}/win32)
file(GLOB backend_sources CONFIGURE_DEPENDS ${DUPLORA_BACKEND_DIR}/*.cpp)
add_library(duplora_platform STATIC ${DUPLORA_PLATFORM_SOURCES} ${backend_sources})
# The neutral half's records build on the backend's "backend.h".
target_include_directories(duplora_platform PRIVATE ${DUPLORA_BACKEND_DIR})
target_compile_definitions(duplora_platform PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(duplora_platform
  PUBLIC duplora_core duplora_settings
  user32 gdi32 shell32 winmm advapi32 ole32 oleaut32 oleacc windowscodecs uuid)
