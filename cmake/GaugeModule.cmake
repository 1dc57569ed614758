# A gauge is described once, in its folder's CMakeLists.txt:
#
# gauge_artwork(SET name SOURCES ...)
#   The art set a module's build asks gauge_art for: its drawing sources, and
#   <name>_art(), declared in the folder's art/<name>_art.h, listing its bitmaps.
#
# add_gauge(TARGET name DELIVERABLE file-stem ART art-set SOURCES ...
#           [DEFINITIONS ...] [VERSION a.b.c.d]
#           [SHOW "gaugehost options"] [PANEL "gaugehost options"]
#           [SCENES picture "gaugehost options" ...])
#   One deliverable of the gauge, built by add_gauge_module, with the settings
#   scripts/show-modules runs it at (SHOW), its settings in the panel picture
#   (PANEL), and the pictures scripts/render-gauges draws of it (SCENES).
#
# From these the build gathers:
#  - the global property GAUGE_MODULE_TARGETS: every gauge module target;
#  - the art catalogue of tools/gauge_art (GAUGE_ART_SETS, GAUGE_ART_HEADERS,
#    GAUGE_ART_SOURCES);
#  - <build>/gauges/deliverables.tsv, one line per deliverable: deliverable,
#    module file, SHOW options, PANEL options (tab-separated);
#  - <build>/gauges/scenes.tsv, one line per scene: picture, deliverable,
#    gaugehost options (tab-separated).
#
# add_gauge_module(TARGET name DELIVERABLE file-stem ART art-set SOURCES ...
#                  [DEFINITIONS ...] [VERSION a.b.c.d] [FIXTURE])
#
# Builds one gauge module <DELIVERABLE>.gau that exports only the data records
# Linkage and ImportTable.
#  - Native build: a shared library that links nothing beyond the C library and
#    carries its bitmaps in a non-loaded section the host reads from the file.
#  - Windows build: a DLL that depends on nothing but Windows' own DLLs, with
#    module_entry as its entry point, its bitmaps as numbered bitmap resources and
#    a version resource (VERSION, 1.0.0.0 when not given).
# A FIXTURE is a test's module, not a deliverable: it lands in its folder of the
# build tree rather than in dist/, and a Windows one skips the check of its
# imports and exports, which a fixture may break on purpose.
set(GAUGE_FRAME_SOURCES
    ${PROJECT_SOURCE_DIR}/frame/runtime/gauge_routines.cpp
    ${PROJECT_SOURCE_DIR}/frame/runtime/module_exports.cpp)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(GAUGE_PLATFORM windows-x86)
  else()
    set(GAUGE_PLATFORM windows-x64)
  endif()
else()
  set(GAUGE_PLATFORM linux-x86_64)
endif()

if(GAUGES_WRITE_DIST)
  set(GAUGE_DIST ${PROJECT_SOURCE_DIR}/dist/${GAUGE_PLATFORM})
else()
  set(GAUGE_DIST ${PROJECT_BINARY_DIR}/dist/${GAUGE_PLATFORM})
endif()

# A Windows build draws its bitmaps with the build machine's art tool.
if(WIN32)
  set(GAUGE_ART_EXECUTABLE "" CACHE FILEPATH "The build machine's gauge_art, which draws the modules' bitmaps")
  if(NOT EXISTS "${GAUGE_ART_EXECUTABLE}")
    message(FATAL_ERROR "A Windows build needs the build machine's art tool, GAUGE_ART_EXECUTABLE "
                        "(\"${GAUGE_ART_EXECUTABLE}\"). Build it first: cmake --preset release && "
                        "cmake --build --preset release --target gauge_art")
  endif()
  # Where each Windows module's drawn bitmaps stay, by deliverable, for the Windows tests to compare.
  set(GAUGE_ART_ROOT ${PROJECT_BINARY_DIR}/art)
endif()

function(add_gauge_module)
  cmake_parse_arguments(GM "FIXTURE" "TARGET;DELIVERABLE;ART;VERSION" "SOURCES;DEFINITIONS" ${ARGN})
  if(GM_FIXTURE)
    set(GM_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  else()
    set(GM_OUTPUT_DIRECTORY ${GAUGE_DIST})
  endif()
  if(WIN32)
    add_windows_gauge_module()
  else()
    add_native_gauge_module()
  endif()
endfunction()

function(gauge_artwork)
  cmake_parse_arguments(GA "" "SET" "SOURCES" ${ARGN})
  list(TRANSFORM GA_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/art/${GA_SET}_art.h)
  set_property(GLOBAL APPEND PROPERTY GAUGE_ART_SETS ${GA_SET})
  set_property(GLOBAL APPEND PROPERTY GAUGE_ART_HEADERS ${header})
  set_property(GLOBAL APPEND PROPERTY GAUGE_ART_SOURCES ${GA_SOURCES})
endfunction()

function(add_gauge)
  cmake_parse_arguments(G "" "TARGET;DELIVERABLE;SHOW;PANEL" "SCENES" ${ARGN})
  add_gauge_module(TARGET ${G_TARGET} DELIVERABLE ${G_DELIVERABLE} ${G_UNPARSED_ARGUMENTS})
  set_property(GLOBAL APPEND PROPERTY GAUGE_MODULE_TARGETS ${G_TARGET})
  set_property(GLOBAL APPEND PROPERTY GAUGE_DELIVERABLE_LINES
    "${G_DELIVERABLE}\t$<TARGET_FILE:${G_TARGET}>\t${G_SHOW}\t${G_PANEL}")
  while(G_SCENES)
    list(POP_FRONT G_SCENES picture options)
    set_property(GLOBAL APPEND PROPERTY GAUGE_SCENE_LINES "${picture}\t${G_DELIVERABLE}\t${options}")
  endwhile()
endfunction()

# Writes deliverables.tsv and scenes.tsv into the calling directory's build
# folder, once every gauge is described.
function(write_gauge_tables)
  foreach(table deliverable scene)
    string(TOUPPER ${table} property)
    get_property(lines GLOBAL PROPERTY GAUGE_${property}_LINES)
    list(JOIN lines "\n" content)
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${table}s.tsv CONTENT "${content}\n")
  endforeach()
endfunction()

# Both forms read the parsed GM_ arguments of add_gauge_module.
macro(add_native_gauge_module)
  set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/${GM_TARGET}.art)
  set(pack ${CMAKE_CURRENT_BINARY_DIR}/${GM_TARGET}.bitmaps)
  add_custom_command(
    OUTPUT ${pack}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${art_dir}
    COMMAND gauge_art write ${GM_ART} ${art_dir}
    COMMAND pack_bitmaps ${art_dir} ${pack}
    DEPENDS gauge_art pack_bitmaps
    COMMENT "Drawing and packing the bitmaps of ${GM_DELIVERABLE}"
    VERBATIM)
  add_custom_target(${GM_TARGET}_bitmaps DEPENDS ${pack})

  add_library(${GM_TARGET} MODULE ${GM_SOURCES} ${GAUGE_FRAME_SOURCES})
  add_dependencies(${GM_TARGET} ${GM_TARGET}_bitmaps)
  target_include_directories(${GM_TARGET} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${GM_TARGET} PRIVATE ${GM_DEFINITIONS})
  target_compile_options(${GM_TARGET} PRIVATE -fvisibility=hidden -fno-exceptions -fno-rtti)
  target_link_options(${GM_TARGET} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module_exports.map
    -Wl,-z,defs -Wl,--as-needed -static-libgcc)
  set_target_properties(${GM_TARGET} PROPERTIES
    PREFIX ""
    SUFFIX ".gau"
    OUTPUT_NAME ${GM_DELIVERABLE}
    LINKER_LANGUAGE C
    LIBRARY_OUTPUT_DIRECTORY ${GM_OUTPUT_DIRECTORY}
    LINK_DEPENDS ${pack})
  add_custom_command(TARGET ${GM_TARGET} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --add-section .gauge_bitmaps=${pack}
            --set-section-flags .gauge_bitmaps=contents,readonly $<TARGET_FILE:${GM_TARGET}>
    VERBATIM)
endmacro()

macro(add_windows_gauge_module)
  if(NOT GM_VERSION)
    set(GM_VERSION 1.0.0.0)
  endif()
  set(art_dir ${GAUGE_ART_ROOT}/${GM_DELIVERABLE})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${GM_TARGET}.rc)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${GM_TARGET}.res.obj)
  add_custom_command(
    OUTPUT ${resources}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${art_dir}
    COMMAND ${GAUGE_ART_EXECUTABLE} write ${GM_ART} ${art_dir}
    COMMAND ${CMAKE_COMMAND} -DART_DIR=${art_dir} -DRC_FILE=${rc} -DDELIVERABLE=${GM_DELIVERABLE}
            -DVERSION=${GM_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/write_module_resources.cmake
    COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${resources}
    DEPENDS ${GAUGE_ART_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/write_module_resources.cmake
    COMMENT "Drawing the bitmaps of ${GM_DELIVERABLE} and compiling its resources"
    VERBATIM)

  add_library(${GM_TARGET} MODULE ${GM_SOURCES} ${GAUGE_FRAME_SOURCES}
              ${PROJECT_SOURCE_DIR}/frame/runtime/module_entry.cpp ${resources})
  target_include_directories(${GM_TARGET} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${GM_TARGET} PRIVATE ${GM_DEFINITIONS})
  # Small and self-contained: no exceptions, no unwind tables the 32-bit system
  # never reads, no compiler tag, unused code and data dropped.
  target_compile_options(${GM_TARGET} PRIVATE -Os -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -ffunction-sections -fdata-sections -fno-ident $<$<EQUAL:${CMAKE_SIZEOF_VOID_P},4>:-fno-asynchronous-unwind-tables>)
  # No MinGW start-up code or runtime: module_entry is the entry point, libgcc
  # supplies what the compiler itself calls, and Windows' own DLLs the rest.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(entry _module_entry@12)
  else()
    set(entry module_entry)
  endif()
  target_link_options(${GM_TARGET} PRIVATE
    -nostdlib -nostartfiles -Wl,--entry,${entry} -Wl,--gc-sections -Wl,--exclude-all-symbols
    -Wl,--no-insert-timestamp -s)
  target_link_libraries(${GM_TARGET} PRIVATE gcc user32 kernel32)
  set_target_properties(${GM_TARGET} PROPERTIES
    PREFIX ""
    SUFFIX ".gau"
    OUTPUT_NAME ${GM_DELIVERABLE}
    LIBRARY_OUTPUT_DIRECTORY ${GM_OUTPUT_DIRECTORY})
  if(NOT GM_FIXTURE)
    add_custom_command(TARGET ${GM_TARGET} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DMODULE=$<TARGET_FILE:${GM_TARGET}>
              -P ${PROJECT_SOURCE_DIR}/cmake/check_windows_module.cmake
      VERBATIM)
  endif()
endmacro()
