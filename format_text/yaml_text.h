// The texts a package's YAML files hold (problem.yaml, task.yaml).
#pragma once

#include <string>
#include <string_view>

namespace format_text {

// A text as a YAML scalar: always double-quoted, so that YAML reads it as
// the string it is, never as null, a truth value, a number or markup
// ("null", "Yes", "off", "0777", "1_000" and "- x" are strings in the
// file as given). '"' and '\' are escaped; a control byte is written as its
// code (\xNN). Bytes from 0x80 up are kept as they are: valid UTF-8 stays
// the same text.
std::string yamlText(std::string_view text);

// The line "key: TEXT" of a YAML mapping, with the text as yamlText writes
// it.
std::string yamlLine(std::string_view key, std::string_view text);

}  // namespace format_text
