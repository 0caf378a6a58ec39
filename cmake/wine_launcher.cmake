# A cross build's own launcher, build/NAME/wine-run: the toolchain's
# wine-run with a Wine prefix in the build folder. The tests, their
# discovery and the host end-to-end tests all run the programs through it.
function(judge_shell_quote out text)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

judge_shell_quote(wine_prefix_quoted "${CMAKE_BINARY_DIR}/wine-prefix")
judge_shell_quote(wine_run_quoted "${CMAKE_CROSSCOMPILING_EMULATOR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run-build.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
