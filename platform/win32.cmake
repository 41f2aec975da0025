# The Win32 backend: the native half of the platform layer over the Windows API
# and the C++ standard library only. Every .cpp of platform/win32 belongs to it.
set(DUPLORA_BACKEND_DIR ${CMAKE_CURRENT_LIST_DIR}/win32)
file(GLOB backend_sources CONFIGURE_DEPENDS ${DUPLORA_BACKEND_DIR}/*.cpp)
add_library(duplora_platform STATIC ${DUPLORA_PLATFORM_SOURCES} ${backend_sources})
# The neutral half's records build on the backend's "backend.h".
target_include_directories(duplora_platform PRIVATE ${DUPLORA_BACKEND_DIR})
target_compile_definitions(duplora_platform PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
# ole32, oleaut32, oleacc, shell32 and winmm are loaded on first use
# (platform/win32/system_dlls.cpp): only their headers, and the GUIDs of uuid.
target_link_libraries(duplora_platform
  PUBLIC duplora_core duplora_settings
  user32 gdi32 advapi32 uuid)

# The JPEG pictures a start shows, as ready pixels (platform/win32/picture_pixels.h),
# made by tools/winpixels, a program of the build machine built here for it.
include(ExternalProject)
set(duplora_winpixels_dir ${CMAKE_BINARY_DIR}/host-winpixels)
ExternalProject_Add(duplora_winpixels
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/winpixels
  BINARY_DIR ${duplora_winpixels_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${duplora_winpixels_dir}/duplora_winpixels)
set(duplora_win_pixels ${CMAKE_BINARY_DIR}/generated/win_picture_pixels.cpp)
set(duplora_win_pixel_args)
set(duplora_win_pixel_deps)
foreach(name ${duplora_jpeg_pictures})
  list(APPEND duplora_win_pixel_args ${name}=${PROJECT_SOURCE_DIR}/assets/${name})
  list(APPEND duplora_win_pixel_deps ${PROJECT_SOURCE_DIR}/assets/${name})
endforeach()
add_custom_command(OUTPUT ${duplora_win_pixels}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${duplora_winpixels_dir}/duplora_winpixels ${duplora_win_pixels} ${duplora_win_pixel_args}
  DEPENDS duplora_winpixels ${duplora_winpixels_dir}/duplora_winpixels ${duplora_win_pixel_deps}
  COMMENT "Pictures of a start as ready pixels"
  VERBATIM)
target_sources(duplora_platform PRIVATE ${duplora_win_pixels})
