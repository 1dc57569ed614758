# Warnings are errors everywhere.
# Records are written with designated initialisers, where leaving a field out
# means zero, so missing initialisers are not a warning.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)

# Sanitizers go on the host, tools and tests, never into the modules themselves.
# The fuzz build also gives them libFuzzer's coverage (the fuzz programs link libFuzzer).
function(gauges_sanitize target)
  if(GAUGES_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(GAUGES_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
