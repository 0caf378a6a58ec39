// checker-polygon: the checker of a Polygon package (its files/check.cpp),
// whose calling convention the judge that builds it picks. Built with CMS
// defined (-DCMS), as CMS builds the checker of a task it imports from such
// a package, it is checker-cms (checker_cms.cc): CMS's comparator of a Batch
// task. Otherwise it is checker-testlib (checker_testlib.cc): testlib's
// conventions, as Polygon and the other judges that take testlib checkers
// run it. Either way it behaves byte for byte as that program, whose body
// this file takes whole rather than a copy of it. It needs nothing from a
// testlib.h that a judge puts in front of it (-include testlib.h), and none
// of its names clash with testlib's. It builds as C++17 as well as C++20,
// since such judges build a checker with their compiler's default standard
// or with -std=c++17.

// The headers that both bodies include come first, so that the one-file
// source holds each once, outside the branch that picks a body.
#include "checker/program_main.h"
#include "checker/verdict.h"
#include "format_text/cms_admin_text.h"
#include "format_text/markup_text.h"
#include "judges/report.h"
#include "judges/verdict_text.h"

#ifdef CMS
#include "judges/checker_cms.cc"
#else
#include "judges/checker_testlib.cc"
#endif
