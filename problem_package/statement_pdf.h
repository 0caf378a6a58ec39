// The statement as a PDF document: A4 pages of text in the standard fonts
// every PDF reader has (Helvetica, its bold and oblique, Courier, Symbol),
// lines broken to the page's width by the fonts' own metrics. The same
// blocks give the same bytes: no date, no identifier.
#pragma once

#include <string>
#include <vector>

#include "problem_package/statement.h"

namespace problem_package {

std::string toPdf(const std::vector<Block>& blocks);

}  // namespace problem_package
