# cmake -DWINESERVER=... -DWINE=... -P start_wine_server.cmake, with WINEPREFIX
# set: starts the Wine server the Windows build's test programs share, kept
# until `wineserver -k`, and makes or updates the prefix before any of them runs.
# The server and the prefix's processes stay behind, so they write to a file, not
# to this script's output, which would then never end.
set(log $ENV{WINEPREFIX}.log)
# A server left by an earlier run that was stopped would keep this one from starting.
execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${WINESERVER} -w)
# The server needs the prefix's folder; wineboot fills it.
file(MAKE_DIRECTORY $ENV{WINEPREFIX})
foreach(step IN ITEMS "${WINESERVER};-p" "${WINE};wineboot;--init")
  execute_process(COMMAND ${step} OUTPUT_FILE ${log} ERROR_FILE ${log} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(READ ${log} said)
    list(JOIN step " " command)
    message(FATAL_ERROR "${command} failed (${status}):\n${said}")
  endif()
endforeach()
