# add_gauge_module(TARGET name DELIVERABLE file-stem ART art-set SOURCES ... [DEFINITIONS ...])
#
# Builds one gauge module: a shared library <DELIVERABLE>.gau that exports only
# the data records Linkage and ImportTable, links nothing beyond the C library,
# and carries its bitmaps in a non-loaded section the host reads from the file.
set(GAUGE_FRAME_SOURCES
    ${PROJECT_SOURCE_DIR}/frame/gauge_routines.cpp
    ${PROJECT_SOURCE_DIR}/frame/module_exports.cpp)

if(GAUGES_WRITE_DIST)
  set(GAUGE_NATIVE_DIST ${PROJECT_SOURCE_DIR}/dist/linux-x86_64)
else()
  set(GAUGE_NATIVE_DIST ${PROJECT_BINARY_DIR}/dist/linux-x86_64)
endif()

function(add_gauge_module)
  cmake_parse_arguments(GM "" "TARGET;DELIVERABLE;ART" "SOURCES;DEFINITIONS" ${ARGN})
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
    LIBRARY_OUTPUT_DIRECTORY ${GAUGE_NATIVE_DIST}
    LINK_DEPENDS ${pack})
  add_custom_command(TARGET ${GM_TARGET} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --add-section .gauge_bitmaps=${pack}
            --set-section-flags .gauge_bitmaps=contents,readonly $<TARGET_FILE:${GM_TARGET}>
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY GAUGE_MODULE_TARGETS ${GM_TARGET})
endfunction()
