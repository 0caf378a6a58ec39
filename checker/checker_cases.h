// Whole checker runs: the bytes of an output file and a solution file, and
// the exact report. Run against the built program and used as fuzz seeds.
#pragma once

#include <string>
#include <vector>

namespace checker {

struct JudgeCase {
  const char* name;
  std::string output;
  std::string solution;
  std::string report;
};

inline const std::string kCorrect = "10\nCorrect solution \n";
inline std::string wrong(const std::string& numbers) { return "0\nWrogn output \n" + numbers + "\n"; }

inline const std::vector<JudgeCase>& judgeCases() {
  static const std::vector<JudgeCase> cases = {
      {"same_numbers_crlf", "4 1", "4 1\r\n", kCorrect},
      {"same_numbers_lf", "4 1\n", "4 1\n", kCorrect},
      {"numbers_after_the_second_are_ignored", "4 1 7 8", "4 1\r\n", kCorrect},
      {"no_answer_no_root", "0 0\r\n", "0 0\r\n", kCorrect},
      {"negative_root", "-3 2", "-3 2\r\n", kCorrect},
      {"numeric_comparison", "+4\r\n\t01", "4 1\r\n", kCorrect},
      {"line_ends_do_not_matter", "4\n\n\n1", "4 1\r\n", kCorrect},
      {"reversed", "1 4", "4 1\r\n", wrong("1 4   4 1")},
      {"second_differs", "4 2", "4 1\r\n", wrong("4 2   4 1")},
      {"empty_output", "", "4 1\r\n", wrong("? ?   4 1")},
      {"empty_output_against_no_root", "", "0 0\r\n", wrong("? ?   0 0")},
      {"one_number", "4", "4 1\r\n", wrong("4 ?   4 1")},
      {"token_not_a_number", "4 x", "4 1\r\n", wrong("4 ?   4 1")},
      {"failed_read_fails_the_rest", "x 1", "4 1\r\n", wrong("? ?   4 1")},
      {"decimal_point", "4.0 1", "4 1\r\n", wrong("4 ?   4 1")},
      {"beyond_32_bits_does_not_wrap", "4 4294967297", "4 1\r\n", wrong("4 ?   4 1")},
      {"beyond_32_bits_positive", "2147483648 1", "-2147483648 1\r\n", wrong("? ?   -2147483648 1")},
      {"extremes", "2147483647 -2147483648", "2147483647 -2147483648", kCorrect},
      {"nul_bytes", std::string("4\0 1", 4), "4 1\r\n", wrong("4 ?   4 1")},
      {"high_bytes", "4 \x80\xff", "4 1\r\n", wrong("4 ?   4 1")},
      {"byte_order_mark", "\xEF\xBB\xBF" "4 1", "4 1\r\n", wrong("? ?   4 1")},
      {"control_byte_among_many_blanks", std::string(511, ' ') + "\x01" + std::string(100, ' ') + "4 1", "4 1\r\n",
       wrong("? ?   4 1")},
      {"end_of_text_byte_is_not_white_space", "4\x1A 1", "4 1\r\n", wrong("4 ?   4 1")},
      {"solution_runtime_error_report", "0 0", "Runtime error 106 at 0000:0002.\r\n", wrong("0 0   ? ?")},
      {"solution_empty", "0 0", "", wrong("0 0   ? ?")},
      {"solution_one_number", "4 1", "4", wrong("4 1   4 ?")},
  };
  return cases;
}

}  // namespace checker
