# cmake -DOUT=FILE.cc -DROOT=DIR -DFILES="a;b" -DBUILT_ROOT=DIR -DBUILT="c;d"
#   -P embed_files.cmake: writes a C++ source that holds each file's bytes,
# by its path under ROOT (the project's files) or under BUILT_ROOT (files
# the build made), as problem_package::embeddedFiles().
set(text "// Made by cmake/embed_files.cmake from the project's files; do not edit.\n#include \"problem_package/embedded_files.h\"\n\nnamespace problem_package {\n\nconst std::vector<EmbeddedFile>& embeddedFiles() {\n  static const std::vector<EmbeddedFile> files = {\n")
set(entries)
foreach(file IN LISTS FILES)
  list(APPEND entries "${ROOT}|${file}")
endforeach()
foreach(file IN LISTS BUILT)
  list(APPEND entries "${BUILT_ROOT}|${file}")
endforeach()
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "\\|.*" "" root "${entry}")
  string(REGEX REPLACE "^[^|]*\\|" "" file "${entry}")
  set(clash 0)
  if(NOT file MATCHES "^(examples|static)/")
    file(READ "${root}/${file}" content)
    string(FIND "${content}" ")embedded\"" clash)
  endif()
  if(clash EQUAL -1)
    string(APPEND text "      {\"${file}\", R\"embedded(${content})embedded\"},\n")
  else()
    # Test data and programs keep every byte: file(READ) as text and a
    # compiler reading a raw string both take a CR LF for a line end, and
    # text stops at a NUL. Their bytes are written as escapes, one string
    # piece each.
    file(READ "${root}/${file}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "(..)" "\"\\\\x\\1\"" escaped "${hex}")
    string(APPEND text "      {\"${file}\", std::string_view(${escaped}, ${size})},\n")
  endif()
endforeach()
string(APPEND text "  };\n  return files;\n}\n\n}  // namespace problem_package\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
