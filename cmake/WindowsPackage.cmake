# The Windows program: a GUI program (no console window), and its packages.
set_target_properties(duplora PROPERTIES WIN32_EXECUTABLE ON)

math(EXPR DUPLORA_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
set(windows_dir ${PROJECT_SOURCE_DIR}/assets/windows)

# The zip (CPack): the 64-bit and the 32-bit programs, each with its sound,
# and the read-me. The 64-bit build packs the 32-bit program of its sibling
# build when DUPLORA_OTHER_PROGRAM names it.
set(DUPLORA_OTHER_PROGRAM "" CACHE FILEPATH
  "duplora.exe of the other word size, packed beside this one")
install(PROGRAMS $<TARGET_FILE:duplora> DESTINATION duplora-${DUPLORA_BITS} COMPONENT bundle)
install(FILES ${PROJECT_SOURCE_DIR}/assets/vira.wav DESTINATION duplora-${DUPLORA_BITS}
  COMPONENT bundle)
if(DUPLORA_OTHER_PROGRAM)
  if(DUPLORA_BITS EQUAL 64)
    set(other_bits 32)
  else()
    set(other_bits 64)
  endif()
  install(PROGRAMS ${DUPLORA_OTHER_PROGRAM} DESTINATION duplora-${other_bits} COMPONENT bundle)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/vira.wav DESTINATION duplora-${other_bits}
    COMPONENT bundle)
endif()
install(FILES ${windows_dir}/readme.txt DESTINATION . COMPONENT bundle)

set(CPACK_PACKAGE_NAME Duplora)
set(CPACK_PACKAGE_VENDOR Veltrano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Duplora-${PROJECT_VERSION}-windows)
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL bundle)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)

# The installer (NSIS): the program of this build, its sound and the read-me,
# a Start-menu shortcut and an uninstaller; for the current user unless started
# with /ALLUSERS.
find_program(MAKENSIS makensis)
if(MAKENSIS)
  if(DUPLORA_BITS EQUAL 64)
    set(nsis_target amd64-unicode)
    set(nsis_programfiles "$PROGRAMFILES64")
  else()
    set(nsis_target x86-unicode)
    set(nsis_programfiles "$PROGRAMFILES")
  endif()
  set(DUPLORA_INSTALLER ${CMAKE_BINARY_DIR}/Duplora-${PROJECT_VERSION}-setup-${DUPLORA_BITS}.exe)
  add_custom_command(OUTPUT ${DUPLORA_INSTALLER}
    COMMAND ${MAKENSIS} -V2 -NOCD
      -DVERSION=${PROJECT_VERSION}
      -DPROGRAM=$<TARGET_FILE:duplora>
      -DSOUND=${PROJECT_SOURCE_DIR}/assets/vira.wav
      -DREADME=${windows_dir}/readme.txt
      -DICON=${PROJECT_SOURCE_DIR}/assets/duplora.ico
      -DOUTFILE=${DUPLORA_INSTALLER}
      -DHOMEPAGE=${DUPLORA_HOME_PAGE}
      -DTARGET=${nsis_target}
      "-DPROGRAMFILES=${nsis_programfiles}"
      ${PROJECT_SOURCE_DIR}/cmake/duplora.nsi
    DEPENDS duplora ${PROJECT_SOURCE_DIR}/cmake/duplora.nsi ${windows_dir}/readme.txt
    VERBATIM)
  add_custom_target(installer ALL DEPENDS ${DUPLORA_INSTALLER})

  # Installs and uninstalls under Wine (the 64-bit build only: this machine's
  # kernel runs no 32-bit programs).
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME win.installer
      COMMAND sh ${PROJECT_SOURCE_DIR}/tools/check-installer.sh ${DUPLORA_INSTALLER}
        ${CMAKE_CROSSCOMPILING_EMULATOR} ${PROJECT_VERSION} ${DUPLORA_HOME_PAGE})
    set_tests_properties(win.installer PROPERTIES LABELS windows TIMEOUT 300)
  endif()
endif()
