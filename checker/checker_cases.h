// Whole checker runs: the bytes of an output file and a solution file, and
// the exact report. Run against the built program and used as fuzz seeds.
#pragma once

#include <string>
#include <vector>

namespace checker {

// What a case gives: the checker's report, and the one line the front ends
// for other judges give, which starts with its outcome ("correct:", "wrong
// answer:", "no output:", "judge error:"). kAnswerName stands for the
// answer file's name in that line.
struct Judged {
  std::string report;
  std::string explained;
};

struct JudgeCase {
  const char* name;
  std::string output;
  std::string solution;
  Judged judged;
};

inline const std::string kCorrect = "10\nCorrect solution \n";
inline const std::string kAnswerName = "ANSWER";

// The numbers as the checker's report shows them ("?": none), and as the
// front ends' line does.
inline std::string asReported(const std::string& o1, const std::string& o2, const std::string& s1,
                              const std::string& s2) {
  return "0\nWrogn output \n" + o1 + " " + o2 + "   " + s1 + " " + s2 + "\n";
}
inline std::string asExplained(const std::string& a, const std::string& b) {
  const auto one = [](const std::string& n) { return n == "?" ? std::string("[no number]") : n; };
  return one(a) + " and " + one(b);
}

inline Judged correct(const std::string& a, const std::string& b) {
  return {kCorrect, "correct: the output begins with " + asExplained(a, b) + ", as the answer does"};
}
inline Judged wrong(const std::string& o1, const std::string& o2, const std::string& s1, const std::string& s2) {
  return {asReported(o1, o2, s1, s2),
          "wrong answer: the output begins with " + asExplained(o1, o2) + ", the answer is " + asExplained(s1, s2)};
}
// A solution that holds no answer scores 0 in the checker's protocol, and
// is the judge's own fault for every other judge.
inline Judged noAnswer(const std::string& o1, const std::string& o2, const std::string& s1, const std::string& s2) {
  return {asReported(o1, o2, s1, s2), "judge error: the answer file \"" + kAnswerName +
                                          "\" holds no answer: it begins with " + asExplained(s1, s2) +
                                          ", not two numbers"};
}

inline const std::vector<JudgeCase>& judgeCases() {
  static const std::vector<JudgeCase> cases = {
      {"same_numbers_crlf", "4 1", "4 1\r\n", correct("4", "1")},
      {"same_numbers_lf", "4 1\n", "4 1\n", correct("4", "1")},
      {"numbers_after_the_second_are_ignored", "4 1 7 8", "4 1\r\n", correct("4", "1")},
      {"no_answer_no_root", "0 0\r\n", "0 0\r\n", correct("0", "0")},
      {"negative_root", "-3 2", "-3 2\r\n", correct("-3", "2")},
      {"numeric_comparison", "+4\r\n\t01", "4 1\r\n", correct("4", "1")},
      {"line_ends_do_not_matter", "4\n\n\n1", "4 1\r\n", correct("4", "1")},
      {"reversed", "1 4", "4 1\r\n", wrong("1", "4", "4", "1")},
      {"second_differs", "4 2", "4 1\r\n", wrong("4", "2", "4", "1")},
      {"empty_output", "", "4 1\r\n", wrong("?", "?", "4", "1")},
      {"empty_output_against_no_root", "", "0 0\r\n", wrong("?", "?", "0", "0")},
      {"one_number", "4", "4 1\r\n", wrong("4", "?", "4", "1")},
      {"token_not_a_number", "4 x", "4 1\r\n", wrong("4", "?", "4", "1")},
      {"failed_read_fails_the_rest", "x 1", "4 1\r\n", wrong("?", "?", "4", "1")},
      {"decimal_point", "4.0 1", "4 1\r\n", wrong("4", "?", "4", "1")},
      {"beyond_32_bits_does_not_wrap", "4 4294967297", "4 1\r\n", wrong("4", "?", "4", "1")},
      {"beyond_32_bits_positive", "2147483648 1", "-2147483648 1\r\n", wrong("?", "?", "-2147483648", "1")},
      {"extremes", "2147483647 -2147483648", "2147483647 -2147483648", correct("2147483647", "-2147483648")},
      {"nul_bytes", std::string("4\0 1", 4), "4 1\r\n", wrong("4", "?", "4", "1")},
      {"high_bytes", "4 \x80\xff", "4 1\r\n", wrong("4", "?", "4", "1")},
      {"byte_order_mark", "\xEF\xBB\xBF" "4 1", "4 1\r\n", wrong("?", "?", "4", "1")},
      {"control_byte_among_many_blanks", std::string(511, ' ') + "\x01" + std::string(100, ' ') + "4 1", "4 1\r\n",
       wrong("?", "?", "4", "1")},
      {"end_of_text_byte_is_not_white_space", "4\x1A 1", "4 1\r\n", wrong("4", "?", "4", "1")},
      {"solution_runtime_error_report", "0 0", "Runtime error 106 at 0000:0002.\r\n", noAnswer("0", "0", "?", "?")},
      {"solution_empty", "0 0", "", noAnswer("0", "0", "?", "?")},
      {"solution_one_number", "4 1", "4", noAnswer("4", "1", "4", "?")},
  };
  return cases;
}

}  // namespace checker
