# 64-bit Windows. Its programs run on the build machine under Wine.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(GAUGES_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model: GoogleTest needs std::mutex, which the win32 model's
# library lacks. The modules use no threads and link no C++ library.
set(GAUGES_MINGW_THREADS -posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Debian's wine64 package keeps its loader outside PATH.
find_program(GAUGES_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(GAUGES_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GAUGES_WINE64})
endif()
