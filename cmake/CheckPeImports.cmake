cmake_minimum_required(VERSION 3.25)
# Checks a Windows program with objdump -p: its format (PE32 for 32-bit,
# PE32+ for 64-bit), that every DLL it imports is a DLL of Windows itself, and
# that it imports none of the DLLs it loads on first use (LATE, separated by
# commas): the first board needs none of them.
#   cmake -DOBJDUMP=... -DPROGRAM=duplora.exe -DBITS=64 [-DLATE=ole32,shell32]
#         -P CheckPeImports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${PROGRAM}")
endif()

if(BITS EQUAL 64)
  set(magic "Magic[ \t]+020b[ \t]+\\(PE32\\+\\)")
else()
  set(magic "Magic[ \t]+010b[ \t]+\\(PE32\\)")
endif()
if(NOT dump MATCHES "${magic}")
  message(FATAL_ERROR "${PROGRAM} is not a ${BITS}-bit Windows program")
endif()
if(NOT dump MATCHES "Subsystem[ \t]+00000002")
  message(FATAL_ERROR "${PROGRAM} is not a GUI program")
endif()

# The system's own DLLs (the C run-time msvcrt.dll ships with every Windows).
set(system_dlls advapi32 gdi32 kernel32 msvcrt oleacc ole32 oleaut32 shell32 user32 winmm)
string(REPLACE "," ";" late_dlls "${LATE}")
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM} imports no DLL at all")
endif()
foreach(line ${imports})
  string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" dll "${line}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} imports ${dll}.dll, which is not a Windows DLL")
  endif()
  if(dll IN_LIST late_dlls)
    message(FATAL_ERROR "${PROGRAM} imports ${dll}.dll, which it is to load on first use")
  endif()
  message(STATUS "imports ${dll}.dll")
endforeach()
