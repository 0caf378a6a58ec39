# cmake -DOUT=FILE.cc -DROOT=DIR -DOUTPUT_VALIDATOR="a;b" -DINPUT_VALIDATOR="c;d"
#   -DFILES="e;f" -P embed_files.cmake: writes a C++ source that holds each
# file's bytes, by its path under ROOT and the group it came in (the two
# validators' sources, or none), as package::embeddedFiles().
set(text "// Made by cmake/embed_files.cmake from the project's files; do not edit.\n#include \"package/embedded_files.h\"\n\nnamespace package {\n\nconst std::vector<EmbeddedFile>& embeddedFiles() {\n  static const std::vector<EmbeddedFile> files = {\n")
set(entries)
foreach(file IN LISTS OUTPUT_VALIDATOR)
  list(APPEND entries "output_validator|${file}")
endforeach()
foreach(file IN LISTS INPUT_VALIDATOR)
  list(APPEND entries "input_validator|${file}")
endforeach()
foreach(file IN LISTS FILES)
  list(APPEND entries "|${file}")
endforeach()
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "\\|.*" "" group "${entry}")
  string(REGEX REPLACE "^[^|]*\\|" "" file "${entry}")
  file(READ "${ROOT}/${file}" content)
  string(FIND "${content}" ")embedded\"" clash)
  if(clash EQUAL -1 AND NOT file MATCHES "^examples/")
    string(APPEND text "      {\"${file}\", \"${group}\", R\"embedded(${content})embedded\"},\n")
  else()
    # Test data keeps every byte: file(READ) as text and a compiler reading
    # a raw string both take a CR LF for a line end. Its bytes are written
    # as escapes, one string piece each.
    file(READ "${ROOT}/${file}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "(..)" "\"\\\\x\\1\"" escaped "${hex}")
    string(APPEND text "      {\"${file}\", \"${group}\", std::string_view(${escaped}, ${size})},\n")
  endif()
endforeach()
string(APPEND text "  };\n  return files;\n}\n\n}  // namespace package\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
