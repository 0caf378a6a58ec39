# cmake -DOUT=FILE.cc -DROOT=DIR -DTITLE=TEXT [-DNOTES="line;line"] -DSOURCES="a.cc;b.cc"
#   [-DDEPFILE=FILE.d]
#   -P write_single_source.cmake
#
# Writes one C++ source that builds a whole program: the given sources (paths
# under ROOT, dependencies first), each of the project's own headers put in
# place of its first #include and dropped at the next. A judge that builds
# one file with its own command line, or copies a folder flat, builds it as
# it is. A source of one system (*_posix.cc, *_windows.cc) comes with the
# other's beside it, each under its system's test, so that one file serves
# both, and either build writes the same file. DEPFILE, when given, is made
# to list every file the join read, in the form a compiler writes, so that
# an edit to any of them makes the file again and an edit to any other file
# does not. The file opens with comments: the title, how to build it, and
# the lines of NOTES.
cmake_minimum_required(VERSION 3.25)

set(included "")

# Sets `result` to the file's text with its own includes resolved.
function(resolve path result)
  file(READ "${ROOT}/${path}" text)
  set_property(GLOBAL APPEND PROPERTY single_source_read "${ROOT}/${path}")
  string(REGEX REPLACE "#pragma once\n" "" text "${text}")
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" header "${line}")
    if(NOT EXISTS "${ROOT}/${header}")
      message(FATAL_ERROR "${path}: ${header} is not the project's")
    endif()
    if(header IN_LIST included)
      set(body "")
    else()
      list(APPEND included "${header}")
      set(included "${included}" PARENT_SCOPE)
      resolve("${header}" inner)
      # A guard as well: a header that a system's branch alone brings in may
      # come again after that branch.
      string(MAKE_C_IDENTIFIER "SINGLE_SOURCE_${header}" guard)
      string(TOUPPER "${guard}" guard)
      set(body "// ---- ${header}\n#ifndef ${guard}\n#define ${guard}\n${inner}#endif\n// ---- end of ${header}\n")
    endif()
    # Only the first of equal lines is replaced, each in turn.
    string(FIND "${text}" "${line}\n" at)
    string(LENGTH "${line}\n" length)
    string(SUBSTRING "${text}" 0 ${at} before)
    math(EXPR rest "${at} + ${length}")
    string(SUBSTRING "${text}" ${rest} -1 after)
    set(text "${before}${body}${after}")
  endforeach()
  set(included "${included}" PARENT_SCOPE)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# Appends one source to `out`, resolved.
macro(append_source path)
  resolve("${path}" body)
  string(APPEND out "// ---- ${path}\n${body}")
endmacro()

set(out "// ${TITLE}\n// One file made from the project's sources by cmake/write_single_source.cmake: build it\n// with any C++20 compiler, e.g. g++ -O2 -std=gnu++20 FILE -o run.\n")
foreach(line IN LISTS NOTES)
  string(APPEND out "// ${line}\n")
endforeach()
foreach(source IN LISTS SOURCES)
  string(REGEX REPLACE "_(posix|windows)\\.cc$" "_windows.cc" windows "${source}")
  string(REGEX REPLACE "_(posix|windows)\\.cc$" "_posix.cc" posix "${source}")
  if(NOT windows STREQUAL source OR NOT posix STREQUAL source)
    string(APPEND out "#ifdef _WIN32\n")
    set(kept "${included}")
    append_source("${windows}")
    set(included "${kept}")
    string(APPEND out "#else\n")
    append_source("${posix}")
    string(APPEND out "#endif\n")
  else()
    append_source("${source}")
  endif()
endforeach()
file(WRITE "${OUT}.new" "${out}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")

# A path in a depfile escapes the bytes that would end it or start a
# comment there.
function(depfile_path path result)
  string(REPLACE " " "\\ " path "${path}")
  string(REPLACE "#" "\\#" path "${path}")
  string(REPLACE "$" "$$" path "${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

if(DEPFILE)
  get_property(read GLOBAL PROPERTY single_source_read)
  list(REMOVE_DUPLICATES read)
  depfile_path("${OUT}" rule)
  string(APPEND rule ":")
  foreach(path IN LISTS read)
    depfile_path("${path}" escaped)
    string(APPEND rule " \\\n  ${escaped}")
  endforeach()
  file(WRITE "${DEPFILE}" "${rule}\n")
endif()
