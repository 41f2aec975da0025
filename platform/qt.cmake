# The Qt backend: the native half of the platform layer over Qt 6 Widgets,
# libjpeg-turbo and libcanberra, loaded when first needed (and libxcb, which Qt's X platform is built on,
# for the one window hint Qt does not give). Every .cpp of platform/qt belongs to it.
set(DUPLORA_BACKEND_DIR ${CMAKE_CURRENT_LIST_DIR}/qt)
file(GLOB backend_sources CONFIGURE_DEPENDS ${DUPLORA_BACKEND_DIR}/*.cpp)
add_library(duplora_platform STATIC ${DUPLORA_PLATFORM_SOURCES} ${backend_sources})
set_target_properties(duplora_platform PROPERTIES AUTOMOC ON)
# The neutral half's records build on the backend's "backend.h".
target_include_directories(duplora_platform PRIVATE ${DUPLORA_BACKEND_DIR})
target_link_libraries(duplora_platform
  PUBLIC duplora_core duplora_settings
  PRIVATE Qt6::Widgets X11::xcb ${CMAKE_DL_LIBS})
# libcanberra is loaded with the first sound (platform/qt/sound.cpp), libjpeg
# with the first JPEG picture decoded (platform/qt/jpeg.cpp): their headers
# only, no link.
target_include_directories(duplora_platform PRIVATE ${CANBERRA_INCLUDE_DIRS}
  ${JPEG_INCLUDE_DIRS})
target_compile_definitions(duplora_platform PRIVATE
  DUPLORA_DATADIR="${DUPLORA_DATADIR}"
  DUPLORA_DATADIR_FROM_BINDIR="${DUPLORA_DATADIR_FROM_BINDIR}"
  DUPLORA_APP_ID="${DUPLORA_APP_ID}")

# The window icon and the notification-area pictures, kept as ready pixels
# (platform/qt/icon_pixels.h): 16 to 64 pixels of the program's icon, and every
# size of tray.ico with its double-size art. The PNG and ICO files themselves stay
# for the desktop's icon theme, the package and the Windows program.
set(duplora_assets_dir ${PROJECT_SOURCE_DIR}/assets)
set(duplora_icon_files
  ${duplora_assets_dir}/duplora-16.png ${duplora_assets_dir}/duplora-32.png
  ${duplora_assets_dir}/duplora-48.png ${duplora_assets_dir}/duplora-64.png)
set(duplora_tray_files ${duplora_assets_dir}/tray.ico ${duplora_assets_dir}/tray@2x.png)
set(duplora_icon_pixels ${CMAKE_BINARY_DIR}/generated/icon_pixels.cpp)
add_custom_command(OUTPUT ${duplora_icon_pixels}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND duplora_iconpixels ${duplora_icon_pixels}
          --icon window ${duplora_icon_files}
          --icon tray.ico ${duplora_tray_files}
  DEPENDS duplora_iconpixels ${duplora_icon_files} ${duplora_tray_files}
  COMMENT "Icon pictures as ready pixels"
  VERBATIM)
target_sources(duplora_platform PRIVATE ${duplora_icon_pixels})

# The pictures of a start, kept as ready pixels (platform/qt/picture_pixels.h)
# decoded at build time the way the program decodes: the skin and the banner
# (JPEG), the coin sprites and the thirty faces (BMP), the tray picture's
# control (ICO). The files stay in the
# program's resources for the tests and every other use.
set(duplora_ready_files ${duplora_window_pictures} tray.ico)
# The maker decodes with the program's own decoders (it takes the icon reader's
# file, which needs the icons' pixels).
#   duplora_picturepixels OUT.cpp NAME=FILE...
add_executable(duplora_picturepixels ${PROJECT_SOURCE_DIR}/tools/picturepixels/main.cpp
  ${DUPLORA_BACKEND_DIR}/jpeg.cpp ${DUPLORA_BACKEND_DIR}/icon_picture.cpp
  ${duplora_icon_pixels})
target_include_directories(duplora_picturepixels PRIVATE
  ${PROJECT_SOURCE_DIR} ${DUPLORA_BACKEND_DIR})
target_link_libraries(duplora_picturepixels PRIVATE Qt6::Widgets JPEG::JPEG)
set(duplora_picture_pixels ${CMAKE_BINARY_DIR}/generated/picture_pixels.cpp)
set(duplora_picture_args)
set(duplora_picture_deps)
foreach(name ${duplora_ready_files})
  list(APPEND duplora_picture_args ${name}=${duplora_assets_dir}/${name})
  list(APPEND duplora_picture_deps ${duplora_assets_dir}/${name})
endforeach()
add_custom_command(OUTPUT ${duplora_picture_pixels}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:duplora_picturepixels> ${duplora_picture_pixels} ${duplora_picture_args}
  DEPENDS duplora_picturepixels ${duplora_picture_deps}
  COMMENT "Pictures of a start as ready pixels"
  VERBATIM)
target_sources(duplora_platform PRIVATE ${duplora_picture_pixels})
