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
  PRIVATE Qt6::Widgets JPEG::JPEG X11::xcb ${CMAKE_DL_LIBS})
# libcanberra is loaded with the first sound (platform/qt/sound.cpp): its header
# only, no link.
target_include_directories(duplora_platform PRIVATE ${CANBERRA_INCLUDE_DIRS})
target_compile_definitions(duplora_platform PRIVATE
  DUPLORA_DATADIR="${DUPLORA_DATADIR}"
  DUPLORA_DATADIR_FROM_BINDIR="${DUPLORA_DATADIR_FROM_BINDIR}"
  DUPLORA_APP_ID="${DUPLORA_APP_ID}")
