# The end-to-end tests of a cross build run on the build machine: a host
# build of the tests (the build machine's own compiler and GoogleTest) runs
# the cross-built programs through the emulator on exact bytes, files,
# pipes, devices and a pseudo-terminal.
include(ExternalProject)

set(JUDGE_HOST_CXX_COMPILER g++ CACHE STRING "The build machine's C++ compiler, for the end-to-end tests")
set(host_tests ${CMAKE_BINARY_DIR}/host-e2e)

ExternalProject_Add(host_e2e
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_tests}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER=${JUDGE_HOST_CXX_COMPILER}
    -DJUDGE_SOLVER_PROGRAM=$<TARGET_FILE:solver>
    -DJUDGE_CHECKER_PROGRAM=$<TARGET_FILE:checker>
    -DJUDGE_FRONT_ENDS_DIR=$<TARGET_FILE_DIR:checker-icpc>
    -DJUDGE_PROGRAM_LAUNCHER=${CMAKE_CROSSCOMPILING_EMULATOR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  DEPENDS solver checker ${JUDGE_FRONT_ENDS})

# The whole test program, so that no suite it holds is left out; its output
# names each test.
add_test(NAME WindowsPrograms COMMAND ${host_tests}/e2e/e2e_test)
set_tests_properties(WindowsPrograms PROPERTIES TIMEOUT 600)

add_test(NAME WindowsHardening
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../e2e/check_pe.sh $<TARGET_FILE:solver> $<TARGET_FILE:checker>
    $<TARGET_FILE:checker-icpc> $<TARGET_FILE:checker-cms> $<TARGET_FILE:checker-testlib> $<TARGET_FILE:checker-ejudge>)
