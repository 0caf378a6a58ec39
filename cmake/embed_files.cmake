# cmake -DOUT=FILE.cc -DROOT=DIR -DFILES="a;b" -P embed_files.cmake: writes a
# C++ source that holds each file's bytes, by its path under ROOT, as
# package::embeddedFiles().
set(text "// Made by cmake/embed_files.cmake from the project's files; do not edit.\n#include \"package/embedded_files.h\"\n\nnamespace package {\n\nconst std::vector<EmbeddedFile>& embeddedFiles() {\n  static const std::vector<EmbeddedFile> files = {\n")
foreach(file IN LISTS FILES)
  file(READ "${ROOT}/${file}" content)
  string(FIND "${content}" ")embedded\"" clash)
  if(clash EQUAL -1 AND NOT file MATCHES "^examples/")
    string(APPEND text "      {\"${file}\", R\"embedded(${content})embedded\"},\n")
  else()
    # Test data keeps every byte: file(READ) as text and a compiler reading
    # a raw string both take a CR LF for a line end. Its bytes are written
    # as escapes, one string piece each.
    file(READ "${ROOT}/${file}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "(..)" "\"\\\\x\\1\"" escaped "${hex}")
    string(APPEND text "      {\"${file}\", std::string_view(${escaped}, ${size})},\n")
  endif()
endforeach()
string(APPEND text "  };\n  return files;\n}\n\n}  // namespace package\n")
file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
