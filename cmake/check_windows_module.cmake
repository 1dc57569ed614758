# cmake -DOBJDUMP=tool -DMODULE=file -P check_windows_module.cmake
#
# Fails the build of a Windows module that exports anything but the data records
# Linkage and ImportTable, or that imports from any DLL but Windows' own
# KERNEL32 and USER32: a module must load on a bare Windows.
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${MODULE}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]*" imports "${headers}")
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOUPPER "${dll}" dll)
  if(NOT dll MATCHES "^(KERNEL32|USER32)\\.DLL$")
    message(FATAL_ERROR "${MODULE} imports from ${dll}; a module may use only KERNEL32 and USER32")
  endif()
endforeach()

# The name table of the exports: lines "[   0] Name" after "[Ordinal/Name Pointer] Table".
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${MODULE} exports nothing")
endif()
string(SUBSTRING "${headers}" ${at} -1 names)
string(REGEX REPLACE "\n[ \t]*\n.*" "" names "${names}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" exports "${names}")
list(TRANSFORM exports REPLACE "^\\[ *[0-9]+\\] " "")
list(SORT exports)
if(NOT exports STREQUAL "ImportTable;Linkage")
  message(FATAL_ERROR "${MODULE} exports \"${exports}\"; a module exports only ImportTable and Linkage")
endif()
