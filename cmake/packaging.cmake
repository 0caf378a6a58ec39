# Install rules and release packages.
#
# On Linux the programs go to libexec/root-check-judge/, the one-file
# sources of those a judge builds itself to share/root-check-judge/sources/
# and the documents to share/doc/root-check-judge/: `solver` and `checker`
# are too generic for a system's bin. CPack makes a .tar.gz and a .deb (with /usr as the prefix)
# from the static build. On Windows everything sits at the top of a .zip.
set(JUDGE_PACKAGE_NAME root-check-judge)
set(JUDGE_PACKAGE_MAINTAINER "Root-check judge maintainers <maintainers@users.noreply.c-seed-4beaaa8d.example>"
    CACHE STRING "Maintainer named in the Debian package")

include(GNUInstallDirs)
if(WIN32)
  set(program_dir .)
  set(doc_dir .)
else()
  set(program_dir ${CMAKE_INSTALL_LIBEXECDIR}/${JUDGE_PACKAGE_NAME})
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${JUDGE_PACKAGE_NAME})
endif()

install(TARGETS ${JUDGE_PROGRAMS} RUNTIME DESTINATION ${program_dir})
# The programs that judges build from source, each as one file.
if(WIN32)
  set(source_dir sources)
else()
  set(source_dir ${CMAKE_INSTALL_DATADIR}/${JUDGE_PACKAGE_NAME}/sources)
endif()
get_property(single_sources GLOBAL PROPERTY JUDGE_SINGLE_SOURCES)
install(FILES ${single_sources} DESTINATION ${source_dir})
install(FILES README.md LICENSE DESTINATION ${doc_dir})
install(FILES examples/pairs.txt DESTINATION ${doc_dir}/examples)
if(WIN32)
  # The same terms and history as the Linux packages carry.
  install(FILES packaging/copyright packaging/changelog DESTINATION ${doc_dir})
else()
  # Debian's documents for a package of its own making: the copyright file,
  # the change log compressed without a time stamp, and the override that
  # says the static linking is meant.
  set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  # No shell between: a path with a blank or a glob character stays one path.
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/packaging/changelog -DOUTPUT=${changelog}
      -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    VERBATIM)
  add_custom_target(changelog ALL DEPENDS ${changelog})
  install(FILES packaging/copyright ${changelog} DESTINATION ${doc_dir})
  install(FILES packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${JUDGE_PACKAGE_NAME})
endif()

set(CPACK_PACKAGE_NAME ${JUDGE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Root-check judge maintainers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "judging package of the root-check contest task")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Console programs for the root-check task of a programming contest."
  "The task gives a list of integer pairs, each an arc; the answer is the"
  "number of distinct values and the root's value, or 0 0. A judge system"
  "runs two of them: solver reads a test's pair list on standard input and"
  "writes the reference answer line; checker scores a contestant's output"
  "file against that answer, 10 or 0 with a comment, and always exits with"
  "status 0; checker-icpc, checker-cms, checker-testlib and checker-ejudge"
  "give the same judgement in the protocols of ICPC packages, CMS, testlib"
  "and ejudge. testlint shows problem setters how the solver will read each"
  "test, and where that is not what a person sees; testlint-icpc and"
  "testlint-testlib are the input validators of ICPC packages and testlib"
  "judges, and problem-package makes whole ICPC, CMS, DMOJ and Polygon"
  "packages."
  "All are linked statically, so that they run in a chroot or sandbox"
  "without shared libraries, and are installed in"
  "/usr/libexec/root-check-judge, out of the way of the system's commands.")
# The description names every program that ships, each as a word of its
# own (testlint is not named by testlint-icpc).
foreach(program IN LISTS JUDGE_PROGRAMS)
  if(NOT CPACK_PACKAGE_DESCRIPTION MATCHES "(^|[^A-Za-z0-9_-])${program}([^A-Za-z0-9_-]|$)")
    message(FATAL_ERROR "CPACK_PACKAGE_DESCRIPTION does not name the program ${program}")
  endif()
endforeach()
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${JUDGE_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_PACKAGE_FILE_NAME ${JUDGE_PACKAGE_NAME}-${PROJECT_VERSION}-linux-x86_64)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${JUDGE_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")  # static programs need no library
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()

# The commit time, for archives dated by it (cpack_options.cmake.in).
find_package(Git QUIET)
set(JUDGE_SOURCE_DATE_EPOCH "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE JUDGE_SOURCE_DATE_EPOCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
configure_file(cmake/cpack_options.cmake.in ${CMAKE_BINARY_DIR}/cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_options.cmake)
include(CPack)
