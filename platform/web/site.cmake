# The page: the program linked for the browser, and build-web/site holding
# everything a static web server needs (the page, the program's JavaScript and
# WebAssembly, the sound and the two Liberation Sans faces of the Debian fonts
# package, as the Linux program shows them, made WOFF2 here).
set(duplora_site ${CMAKE_BINARY_DIR}/site)
# Debian 12 has Liberation Sans 2 in fonts-liberation2, later releases in
# fonts-liberation (sh tools/setup.sh installs the one of the release).
find_path(DUPLORA_FONT_DIR LiberationSans-Regular.ttf
  PATHS /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation
  DOC "Folder of LiberationSans-Regular.ttf and LiberationSans-Bold.ttf"
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT DUPLORA_FONT_DIR)
  message(FATAL_ERROR "Liberation Sans is not installed (fonts-liberation2 on Debian 12, "
                      "fonts-liberation later): sh tools/setup.sh web installs it")
endif()
# The faces go as WOFF2, 30 % smaller than the TrueType even gzipped:
# woff2_compress writes NAME.woff2 beside NAME.ttf, so it works on a copy.
find_program(DUPLORA_WOFF2_COMPRESS woff2_compress NO_CMAKE_FIND_ROOT_PATH
  DOC "Debian's woff2_compress (package woff2)")
if(NOT DUPLORA_WOFF2_COMPRESS)
  message(FATAL_ERROR "woff2_compress is not installed (package woff2): "
                      "sh tools/setup.sh web installs it")
endif()
set(duplora_font_files)
foreach(face Regular Bold)
  set(ttf ${CMAKE_BINARY_DIR}/fonts/LiberationSans-${face}.ttf)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fonts/LiberationSans-${face}.woff2
    COMMAND ${CMAKE_COMMAND} -E copy ${DUPLORA_FONT_DIR}/LiberationSans-${face}.ttf ${ttf}
    COMMAND ${DUPLORA_WOFF2_COMPRESS} ${ttf}
    DEPENDS ${DUPLORA_FONT_DIR}/LiberationSans-${face}.ttf
    COMMENT "LiberationSans-${face}.woff2"
    VERBATIM)
  list(APPEND duplora_font_files ${CMAKE_BINARY_DIR}/fonts/LiberationSans-${face}.woff2)
endforeach()
target_link_options(duplora PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=[addRunDependency,removeRunDependency]"
  # What the page calls back (platform/web/*.cpp), kept though nothing in the
  # program calls it.
  "-sEXPORTED_FUNCTIONS=[_main,_duplora_control_event,_duplora_flush,_duplora_form_close,_duplora_form_menu,_duplora_form_pressed,_duplora_form_restore,_duplora_grid_press,_duplora_key,_duplora_menu_chosen,_duplora_message_dismissed,_duplora_pointer,_duplora_press,_duplora_run_later,_duplora_surface_repaint,_duplora_timer]")
set_target_properties(duplora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${duplora_site})
# The double-size art, which the page reads before its start only where the
# screen has 1.5 device pixels or more per pixel.
set(duplora_art_files)
foreach(name ${duplora_window_pictures})
  string(REGEX REPLACE "\\.(jpg|bmp)$" "" base ${name})
  if(name MATCHES "\\.jpg$")
    list(APPEND duplora_art_files ${PROJECT_SOURCE_DIR}/assets/${base}@2x.jpg)
  else()
    list(APPEND duplora_art_files ${PROJECT_SOURCE_DIR}/assets/${base}@2x.png)
  endif()
endforeach()
add_custom_target(duplora_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${duplora_site}/art
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${duplora_art_files} ${duplora_site}/art
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/platform/web/index.html
          ${PROJECT_SOURCE_DIR}/assets/vira.wav
          ${duplora_font_files}
          ${duplora_site}
  DEPENDS duplora ${duplora_font_files}
  SOURCES ${duplora_art_files}
  COMMENT "The page's folder"
  VERBATIM)
