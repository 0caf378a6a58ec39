// Whole solver runs: exact input bytes, exact output bytes, exit status.
// Run in-process over the fake platform (with every chunking of the input)
// and against the built program.
#pragma once

#include <string>
#include <vector>

namespace solver {

struct SolverCase {
  // Printed with a failed check, since one test loops over all the cases.
  const char* name;
  std::string input;
  std::string output;
  // 0 for "0 0" as well, which is an answer and not an error; otherwise the code shown in the
  // report.
  int status;
};


// The list is built on the first call and lives until the process ends, so callers may keep
// references to its cases.
inline const std::vector<SolverCase>& solverCases() {
  // Some literals are cut in two after a hex escape, because the escape would otherwise swallow a
  // following hex digit: "\x7f" "7" is two bytes. Missing pairs count as (0, 0): with one missing,
  // 0 becomes a fourth value with one incoming pair and 1 stays the only root, giving "4 1"; with
  // two missing, 0 has two and the answer is "0 0". The 33-byte token splits after 32 zeros, so
  // the pair is 0 and 5, the 7 is skipped, and the answer is "2 0".
  static const std::vector<SolverCase> cases = {
      {"empty_input", "", "0 0\r\n", 0},
      {"no_pairs", "0\r\n", "0 0\r\n", 0},
      {"negative_count", "-5\r\n1 2\r\n", "0 0\r\n", 0},
      {"one_pair", "1\r\n5 7\r\n", "2 5\r\n", 0},
      {"no_final_line_end", "1\r\n5 7", "2 5\r\n", 0},
      {"self_loop", "1\r\n5 5\r\n", "0 0\r\n", 0},
      {"branching_tree", "3\r\n1 2\r\n1 3\r\n3 4\r\n", "4 1\r\n", 0},
      {"cycle_beside_the_root_is_not_detected", "3\r\n1 2\r\n3 4\r\n4 3\r\n", "4 1\r\n", 0},
      {"two_incoming_arcs", "2\r\n1 2\r\n1 2\r\n", "0 0\r\n", 0},
      {"two_roots", "2\r\n1 2\r\n3 4\r\n", "0 0\r\n", 0},
      {"negative_root", "1\r\n-3 4\r\n", "2 -3\r\n", 0},
      {"hex_root", "1\r\n$FFFF 7\r\n", "2 -1\r\n", 0},
      {"values_keep_their_low_16_bits", "2\r\n1 65538\r\n1 2\r\n", "0 0\r\n", 0},
      {"65537_is_1", "1\r\n65537 2\r\n", "2 1\r\n", 0},
      {"40000_is_minus_25536", "1\r\n40000 1\r\n", "2 -25536\r\n", 0},
      {"count_keeps_its_low_16_bits", "65537\r\n5 7\r\n", "2 5\r\n", 0},
      {"missing_pair_reads_as_zero_zero", "3\r\n1 2\r\n2 3\r\n", "4 1\r\n", 0},
      {"two_missing_pairs", "4\r\n1 2\r\n2 3\r\n", "0 0\r\n", 0},
      {"rest_of_a_pair_line_is_skipped", "2\r\n1 2 9\r\n2 3\r\n", "3 1\r\n", 0},
      {"pair_over_two_lines", "2\r\n1\r\n2 7\r\n2 3\r\n", "3 1\r\n", 0},
      {"lines_after_the_last_pair_are_never_read", "1\r\n1 2\r\nzzz\r\n", "2 1\r\n", 0},
      {"blank_lines_are_passed_over", "\r\n\r\n1\r\n\r\n5 7\r\n", "2 5\r\n", 0},
      {"control_bytes_separate_numbers", "1\x01\r\n5\t\x0b\x1f" "7\r\n", "2 5\r\n", 0},
      {"delete_byte_is_part_of_a_token", "1\r\n5\x7f" "7\r\n", "Runtime error 106 at 0000:0002.\r\n", 106},
      {"line_feed_alone_ends_no_line", "2\n1 2\n2 3\n", "0 0\r\n", 0},
      {"carriage_return_alone_ends_a_line", "2\r1 2\r2 3\r", "3 1\r\n", 0},
      {"end_of_text_ends_the_input", "2\r\n1 2\r\n\x1A" "0 3\r\n", "3 1\r\n", 0},
      {"end_of_text_before_a_line_end", "1\x1A\r\n5 7\r\n", "0 0\r\n", 0},
      {"end_of_text_inside_a_pair", "1\r\n5\x1A 7\r\n", "2 5\r\n", 0},
      {"token_of_33_bytes_is_split", "1\r\n" + std::string(32, '0') + "5 7\r\n", "2 0\r\n", 0},
      {"malformed_count", "x\r\n1 2\r\n", "Runtime error 106 at 0000:0001.\r\n", 106},
      {"malformed_pair", "1\r\n1 x\r\n", "Runtime error 106 at 0000:0002.\r\n", 106},
      {"malformed_second_pair", "2\r\n1 2\r\n3 $G\r\n", "Runtime error 106 at 0000:0002.\r\n", 106},
      {"malformed_rest_of_count_line_is_skipped", "1 x\r\n5 7\r\n", "2 5\r\n", 0},
      {"out_of_range_value", "1\r\n2147483648 1\r\n", "Runtime error 106 at 0000:0002.\r\n", 106},
      {"high_byte_in_a_token", "1\r\n5 \x80" "7\r\n", "Runtime error 106 at 0000:0002.\r\n", 106},
      {"decimal_fraction", "1\r\n1.5 2\r\n", "Runtime error 106 at 0000:0002.\r\n", 106},
  };
  return cases;
}

}  // namespace solver
