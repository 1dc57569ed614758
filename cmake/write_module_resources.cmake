# cmake -DART_DIR=dir -DRC_FILE=file -DDELIVERABLE=name -DVERSION=a.b.c.d -P write_module_resources.cmake
#
# Writes the resource script of a Windows module: every <id>.bmp of ART_DIR as
# bitmap resource <id>, and the version resource.
foreach(required ART_DIR RC_FILE DELIVERABLE VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "write_module_resources: ${required} is not set")
  endif()
endforeach()

file(GLOB bitmaps RELATIVE ${ART_DIR} ${ART_DIR}/*.bmp)
if(NOT bitmaps)
  message(FATAL_ERROR "write_module_resources: no <id>.bmp files in ${ART_DIR}")
endif()
list(SORT bitmaps COMPARE NATURAL)

set(rc "// Written by the build from the bitmaps drawn for ${DELIVERABLE}.\n")
foreach(bitmap IN LISTS bitmaps)
  string(REGEX MATCH "^[0-9]+\\.bmp$" numbered ${bitmap})
  if(NOT numbered)
    message(FATAL_ERROR "write_module_resources: ${ART_DIR}/${bitmap} is not named by a bitmap id")
  endif()
  string(REPLACE ".bmp" "" id ${bitmap})
  string(APPEND rc "${id} BITMAP \"${ART_DIR}/${bitmap}\"\n")
endforeach()

# The version as four numbers for the fixed part; the text drops a fourth number of 0.
string(REPLACE "." ";" parts ${VERSION})
list(LENGTH parts count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "write_module_resources: VERSION ${VERSION} is not four numbers")
endif()
string(REPLACE "." "," fixed_version ${VERSION})
string(REGEX REPLACE "\\.0$" "" text_version ${VERSION})

# 0x40004: a 32-bit Windows NT file; 2: a DLL; 0x04B0: Unicode text, US English.
string(APPEND rc "
1 VERSIONINFO
FILEVERSION ${fixed_version}
PRODUCTVERSION ${fixed_version}
FILEFLAGSMASK 0x3F
FILEFLAGS 0
FILEOS 0x40004
FILETYPE 2
FILESUBTYPE 0
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"FileDescription\", \"${DELIVERABLE} panel gauge\"
      VALUE \"FileVersion\", \"${text_version}\"
      VALUE \"InternalName\", \"${DELIVERABLE}\"
      VALUE \"OriginalFilename\", \"${DELIVERABLE}.gau\"
      VALUE \"ProductName\", \"Panel gauges\"
      VALUE \"ProductVersion\", \"${text_version}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 0x04B0
  END
END
")
file(WRITE ${RC_FILE} "${rc}")
