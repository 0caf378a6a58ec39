# cmake -DOUT=FILE.cc -DROOT=DIR -DTITLE=TEXT [-DNOTES="line;line"] -DSOURCES="a.cc;b.cc"
#   [-DSTANDARD=17] [-DDEPFILE=FILE.d]
#   -P write_single_source.cmake
#
# Writes one C++ source that builds a whole program: the given sources (paths
# under ROOT, dependencies first, the program's own file last), each of the
# project's own headers put in place of its first #include and dropped at
# the next. A judge that builds one file with its own command line, or
# copies a folder flat, builds it as it is. A source of one system
# (*_posix.cc, *_windows.cc) comes with the other's beside it, the POSIX
# file first, each under its system's test, so that one file serves both,
# and either build writes the same file. DEPFILE, when given, is made to
# list every file the join read, in the form a compiler writes, so that an
# edit to any of them makes the file again and an edit to any other file
# does not. The file opens with comments: the title, how to build it (with
# a compiler of the C++ standard STANDARD or later, 20 unless given), the
# lines of NOTES, then the opening comment of the program's own file (what
# the program does, its command line and exit statuses), moved there from
# the file's place so that a reader finds it before the code.
cmake_minimum_required(VERSION 3.25)

set(included "")

# A file's opening comment: its first lines that are comments, up to the
# first that is not.
set(opening_comment "^(//[^\n]*\n)+")

# Sets `result` to the file's text with its own includes resolved; the
# program's own file loses its opening comment, which heads the joined file.
function(resolve path result)
  file(READ "${ROOT}/${path}" text)
  if(path STREQUAL program)
    string(REGEX REPLACE "${opening_comment}" "" text "${text}")
  endif()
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

# The program's own file is the last source; its opening comment heads the
# joined file instead.
list(GET SOURCES -1 program)
file(READ "${ROOT}/${program}" program_text)
string(REGEX MATCH "${opening_comment}" program_comment "${program_text}")
if(NOT STANDARD)
  set(STANDARD 20)
endif()
set(out "// ${TITLE}\n// One file made from the project's sources by cmake/write_single_source.cmake: build it\n// with any C++${STANDARD} compiler, e.g. g++ -O2 -std=gnu++${STANDARD} FILE -o run.\n")
foreach(line IN LISTS NOTES)
  string(APPEND out "// ${line}\n")
endforeach()
if(program_comment)
  string(APPEND out "//\n${program_comment}")
endif()
string(APPEND out "\n")
foreach(source IN LISTS SOURCES)
  string(REGEX REPLACE "_(posix|windows)\\.cc$" "_windows.cc" windows "${source}")
  string(REGEX REPLACE "_(posix|windows)\\.cc$" "_posix.cc" posix "${source}")
  if(NOT windows STREQUAL source OR NOT posix STREQUAL source)
    # Each system's file starts from the headers joined before the pair. A
    # header counts as joined after the pair only when both files brought it
    # in: one that a single system's file brought in is joined again at its
    # next include, under its guard, so that the other system's build has
    # it too.
    set(before "${included}")
    string(APPEND out "#ifndef _WIN32\n")
    append_source("${posix}")
    set(posix_included "${included}")
    set(included "${before}")
    string(APPEND out "#else\n")
    append_source("${windows}")
    set(windows_included "${included}")
    set(included "${before}")
    foreach(header IN LISTS posix_included)
      if(header IN_LIST windows_included AND NOT header IN_LIST included)
        list(APPEND included "${header}")
      endif()
    endforeach()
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
