# The web backend: the native half of the platform layer over the browser's own
# page, canvas, timers, storage and Web Audio, reached through a small JavaScript
# library (platform/web/library.js, elements.js, page.js). Every .cpp of platform/web belongs to it.
set(DUPLORA_BACKEND_DIR ${CMAKE_CURRENT_LIST_DIR}/web)
file(GLOB backend_sources CONFIGURE_DEPENDS ${DUPLORA_BACKEND_DIR}/*.cpp)
add_library(duplora_platform STATIC ${DUPLORA_PLATFORM_SOURCES} ${backend_sources})
# The neutral half's records build on the backend's "backend.h".
target_include_directories(duplora_platform PRIVATE ${DUPLORA_BACKEND_DIR})
target_link_libraries(duplora_platform PUBLIC duplora_core duplora_settings)
# Rows of pixels are copied with the WebAssembly's own block copy, not a call
# out to the page's JavaScript for each row (every browser that runs the page
# has it).
target_compile_options(duplora_platform PRIVATE -mbulk-memory)
target_compile_definitions(duplora_platform PRIVATE
  DUPLORA_HOME_PAGE="${DUPLORA_HOME_PAGE}")
# The page's side of the hooks: library.js (the forms and canvases) first, the
# others build on its $DP.
foreach(part library elements page)
  set(duplora_web_library ${DUPLORA_BACKEND_DIR}/${part}.js)
  target_link_options(duplora_platform INTERFACE "SHELL:--js-library ${duplora_web_library}")
  set_property(TARGET duplora_platform APPEND PROPERTY INTERFACE_LINK_DEPENDS ${duplora_web_library})
endforeach()

# The program's pictures are built in as ready pixels (below); nothing else.
add_library(duplora_assets INTERFACE)

# The pictures of a start as ready pixels (platform/qt/picture_pixels.h), made by
# tools/picturepixels, built for the build machine here as the Linux program
# builds it (Qt 6 and libjpeg of the build machine), so the page shows the very
# pixels the Linux program shows and decodes nothing before its first board.
# A picture of few colours is indexed (a byte a pixel): the bytes of a
# WebAssembly module cost the page's load by their number, compressed or not.
include(ExternalProject)
set(duplora_host_dir ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(duplora_host_picturepixels
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${duplora_host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  CMAKE_CACHE_ARGS -DCMAKE_TOOLCHAIN_FILE:FILEPATH= -DCMAKE_CROSSCOMPILING_EMULATOR:STRING=
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${duplora_host_dir} --target duplora_picturepixels
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${duplora_host_dir}/duplora_picturepixels)
set(duplora_picture_pixels ${CMAKE_BINARY_DIR}/generated/picture_pixels.cpp)
set(duplora_picture_args)
set(duplora_picture_deps)
foreach(name ${duplora_window_pictures} tray.ico)
  list(APPEND duplora_picture_args ${name}=${PROJECT_SOURCE_DIR}/assets/${name})
  list(APPEND duplora_picture_deps ${PROJECT_SOURCE_DIR}/assets/${name})
endforeach()
add_custom_command(OUTPUT ${duplora_picture_pixels}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          ${duplora_host_dir}/duplora_picturepixels --indexed ${duplora_picture_pixels}
          ${duplora_picture_args}
  DEPENDS duplora_host_picturepixels ${duplora_host_dir}/duplora_picturepixels
          ${duplora_picture_deps}
  COMMENT "Pictures of a start as ready pixels"
  VERBATIM)
target_sources(duplora_platform PRIVATE ${duplora_picture_pixels})
