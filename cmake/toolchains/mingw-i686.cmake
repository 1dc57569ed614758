# 32-bit Windows, the simulator's own platform. Programs built here cannot run on
# the build machines, so there is no emulator.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(GAUGES_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
