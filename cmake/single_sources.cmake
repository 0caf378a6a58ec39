# judge_single_source(TARGET TITLE [UNSHIPPED] [STANDARD N] [LINE...]): the
# program TARGET as one C++ source, ${PROJECT_BINARY_DIR}/single/TARGET.cc,
# for judges that build a program from one file (UNSHIPPED: for the build's
# own use, not installed; STANDARD: the oldest C++ standard it builds with,
# 20 unless given); its first lines are comments: TITLE, how to build it, then
# each LINE (what a builder must know, such as a macro it takes). Its
# sources are the target's own and those of every library of the project
# it links, found from the targets themselves, dependencies first;
# cmake/write_single_source.cmake joins them. The target
# single_sources makes them all; the global property JUDGE_SINGLE_SOURCES
# lists those that ship, JUDGE_ALL_SINGLE_SOURCES every one.
if(NOT TARGET single_sources)
  add_custom_target(single_sources ALL)
endif()

# Appends to the list `order` the target's libraries of the project, then
# the target itself, each once.
function(judge_link_order target)
  get_property(seen GLOBAL PROPERTY judge_link_order_seen)
  if(target IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY judge_link_order_seen ${target})
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(TARGET ${library})
      get_target_property(imported ${library} IMPORTED)
      if(NOT imported)
        judge_link_order(${library})
      endif()
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY judge_link_order ${target})
endfunction()

function(judge_single_source target title)
  cmake_parse_arguments(PARSE_ARGV 2 single "UNSHIPPED" "STANDARD" "")
  if(NOT single_STANDARD)
    set(single_STANDARD 20)
  endif()
  set_property(GLOBAL PROPERTY judge_link_order_seen "")
  set_property(GLOBAL PROPERTY judge_link_order "")
  judge_link_order(${target})
  get_property(order GLOBAL PROPERTY judge_link_order)
  set(sources)
  set(paths)
  foreach(t IN LISTS order)
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(own ${t} SOURCES)
    foreach(source IN LISTS own)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      list(APPEND sources ${relative})
      list(APPEND paths ${path})
    endforeach()
  endforeach()
  # The join lists in a depfile every file it read: the sources, the other
  # system's files beside them and every project header they include, in
  # whatever folder. An edit to any of them makes the file again.
  set(out ${PROJECT_BINARY_DIR}/single/${target}.cc)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DROOT=${PROJECT_SOURCE_DIR} "-DTITLE=${title}" "-DNOTES=${single_UNPARSED_ARGUMENTS}"
      -DSTANDARD=${single_STANDARD}
      "-DSOURCES=${sources}" -DDEPFILE=${out}.d -P ${PROJECT_SOURCE_DIR}/cmake/write_single_source.cmake
    DEPENDS ${paths} ${PROJECT_SOURCE_DIR}/cmake/write_single_source.cmake
    DEPFILE ${out}.d
    VERBATIM)
  add_custom_target(single-${target} DEPENDS ${out})
  if(NOT single_UNSHIPPED)
    set_property(GLOBAL APPEND PROPERTY JUDGE_SINGLE_SOURCES ${out})
  endif()
  set_property(GLOBAL APPEND PROPERTY JUDGE_ALL_SINGLE_SOURCES ${out})
  add_dependencies(single_sources single-${target})
endfunction()
