# The Windows program: a GUI program (no console window).
set_target_properties(duplora PROPERTIES WIN32_EXECUTABLE ON)
