#!/usr/bin/env bash
# check_problem_package.sh BUILD_DIR [SECTION]...: runs problem-package as a
# problem setter does and checks what a whole run shows: the command line
# end to end (exit status, messages, nothing written on a refusal), OUT on
# disk, and the package as the judges' own readers take it (unzip, PyYAML,
# pdftotext, the validators built as a judge host builds them, the output
# validator then running the front ends' whole verdict table, the
# submissions judged by checker-icpc), and a second run byte for byte.
# What each step writes is held by the unit tests. Each section runs on its
# own (ctest runs them side by side); none given runs them all:
#   icpc         the ICPC package and its zip on disk, where OUT may go
#   validators   the ICPC package's validators, built and run
#   submissions  the jury's submissions, judged
#   cms          the CMS task, its checker and its PDF
#   dmoj         the DMOJ folder and its checker
#   polygon      the Polygon package, its validator and CMS's settings
#   inputs       the setter's inputs and options through the command line
#   generate     the tests made from a recipe first (--generate)
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
shift
sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(icpc validators submissions cms dmoj polygon inputs generate)
tool=$build/judges/problem-package
solver=$build/solver/solver
icpc=$build/judges/checker-icpc
work=$(mktemp -d)
shut=
trap 'rm -rf "$work"; [ -z "$shut" ] || { chmod -R u+rwx "$shut" && rm -rf "$shut"; }' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

crlf() { printf '%s\r\n' "$@"; }

# folder NAME: a test folder under the work folder.
folder() { mkdir -p "$work/$1"; }

folder valid
crlf 3 '1 2' '1 3' '3 4' >"$work/valid/tree.in"
crlf 3 '1 2' '3 4' '4 3' >"$work/valid/cycle_apart.txt"
crlf 2 '1 2' '2 1' >"$work/valid/no_root.in"
crlf 1 '-7 -9' >"$work/valid/negative"
folder lf_only && printf '3\n1 2\n1 3\n3 4\n' >"$work/lf_only/tree.in"
folder narrowing && crlf 2 '1 2' '65537 3' >"$work/narrowing/t.in" && crlf 1 '70000 5' >"$work/narrowing/u.in"
folder hex && crlf 1 '$1 2' >"$work/hex/t.in"
crlf 1 '5 7' >"$work/good_sample.txt"
# A hidden .generated that the generator did not write is told of as any
# other hidden file.
folder not_a_marker && crlf 1 '1 2' >"$work/not_a_marker/t.in" && echo 'recipe 0' >"$work/not_a_marker/.generated"

section_icpc() {
# 32 768 tests are 65 536 entries, more than a zip holds: refused before
# any is read (read, each empty test would be refused for its own sake).
folder many && (cd "$work/many" && seq -f 't%g.in' 1 32768 | xargs touch)

# A run end to end: its exit status, what it says, and nothing written
# when it refuses (each refusal of a test is held by the unit tests).
# The table: folder, extra options (WORK the work folder), exit status, a
# text the messages hold.
while IFS='|' read -r name options want text; do
  options=${options//WORK/$work}
  out=$work/out-$name${options:+-options}
  # shellcheck disable=SC2086
  got=$("$tool" --format icpc --tests "$work/$name" --out "$out" $options 2>&1) && code=0 || code=$?
  [ "$code" = "$want" ] || fail "$name: exit status $code, not $want: $got"
  grep -qF -- "$text" <<<"$got" || fail "$name: no \"$text\" in: $got"
  if [ "$want" != 0 ] && { [ -e "$out" ] || [ -e "$out.zip" ]; }; then fail "$name: refused, but written"; fi
done <<'TABLE'
valid||0|wrote
lf_only||1|fix: end every line with CR LF
valid|--sample WORK/good_sample.txt --no-submissions|0|wrote
many||1|out-many.zip: 65536 files are more than a zip holds (65534)
not_a_marker||0|.generated: skipped: a hidden file is no test
TABLE

pkg=$work/out-valid
# Every file of the package, one by one.
expected=$(printf '%s\n' .problem-package.sha256 problem.yaml domjudge-problem.ini .timelimit submissions.md problem_statement/problem.{en.tex,html} \
  data/sample/1.in data/sample/1.ans \
  data/secret/{cycle_apart,negative,no_root,tree}.{in,ans} \
  submissions/accepted/root_check.cpp submissions/wrong_answer/{also_checks_connectivity,trusts_a_tree}.cpp \
  output_validators/checker_icpc/checker_icpc.cc input_validators/testlint_icpc/testlint_icpc.cc | LC_ALL=C sort)
got=$(cd "$pkg" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "package files: $(diff <(echo "$expected") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
# The statement: the LaTeX leaves the sample to Kattis; the HTML shows it.
grep -qxF '\problemname{Root Check}' "$pkg/problem_statement/problem.en.tex" || fail "problem.en.tex: no title"
grep -q 'Sample' "$pkg/problem_statement/problem.en.tex" && fail "problem.en.tex shows the sample Kattis adds"
html=$(cat "$pkg/problem_statement/problem.html")
for text in '<title>Root Check</title>' '<h2>Input</h2>' '-32768 &le; <var>n</var>, <var>x</var>, <var>y</var> &le; 32767, and a count of 0 or less means no arcs.' 'Each test of this package holds at most 4 distinct values.' $'<h2>Sample input</h2>\n<pre>3\n1 2\n1 3\n3 4\n</pre>' \
  $'<h2>Sample output</h2>\n<pre>4 1\n</pre>'; do
  grep -qF -- "$text" <<<"$html" || fail "problem.html has no $text"
done
for t in "$work"/valid/*; do
  n=$(basename "$t"); n=${n%.*}
  cmp -s "$t" "$pkg/data/secret/$n.in" || fail "$n.in is not the test byte for byte"
  cmp -s <("$solver" <"$t") "$pkg/data/secret/$n.ans" || fail "$n.ans is not the solver's answer"
done
[ "$(od -An -c "$pkg/data/sample/1.ans" | tr -s ' ')" = " 4 1 \r \n" ] || fail "sample answer"
grep -q 'no test tells submissions/wrong_answer/no_16_bit_narrowing.cpp' <<<"$("$tool" --format icpc \
  --tests "$work/valid" --out "$work/again" 2>&1)" || fail "the narrowing submission left out without a word"
cmp -s "$pkg.zip" "$work/again.zip" || fail "a second run gives another zip"
# The manifest names OUT.zip by OUT's name; everything else is the same.
diff -r -x .problem-package.sha256 "$pkg" "$work/again" >/dev/null || fail "a second run gives another folder"
unzip -tq "$pkg.zip" >/dev/null || fail "the zip does not test clean"
# Python's zipfile, as problemtools reads a zip: every entry is the
# folder's file, the text ones deflated (method 8), and one that deflate
# would not shrink stored.
python3 - "$pkg.zip" "$pkg" <<'PY' || fail "the zip does not read back through Python's zipfile"
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    methods = {}
    for info in z.infolist():
        with open(os.path.join(sys.argv[2], info.filename), "rb") as f:
            assert z.read(info) == f.read(), info.filename
        methods[info.filename] = info.compress_type
assert methods["output_validators/checker_icpc/checker_icpc.cc"] == zipfile.ZIP_DEFLATED, methods
assert methods["data/secret/tree.in"] == zipfile.ZIP_DEFLATED, methods
assert methods[".timelimit"] == zipfile.ZIP_STORED, methods
PY
[ "$(unzip -Z1 "$pkg.zip" | head -2 | tr '\n' ' ')" = '.timelimit data/sample/1.ans ' ] || fail "zip order"
# Each entry's Unix mode and its fixed date: every entry's line, the
# listing's two lines of heading and its line of totals left out, so that
# an entry whose mode is lost (?---------) is checked as well.
entries=$(unzip -Z -T "$pkg.zip" | sed '1,2d;$d')
[ "$(wc -l <<<"$entries")" = "$(unzip -Z1 "$pkg.zip" | wc -l)" ] || fail "zip entries listed: $entries"
while read -r mode _ system _ _ _ when name; do
  [ "$mode $system $when" = "-rw-r--r-- unx 19800101.000000" ] || fail "zip entry $name: $mode $system $when"
done <<<"$entries"
# A package written again into the same OUT replaces it whole.
"$tool" --format icpc --tests "$work/valid" --out "$pkg" >/dev/null 2>&1 || fail "a second run into one OUT"
cmp -s "$pkg.zip" "$work/again.zip" && diff -r -x .problem-package.sha256 "$pkg" "$work/again" >/dev/null ||
  fail "a second run into one OUT differs"
(cd "$pkg" && sha256sum --quiet --check .problem-package.sha256) || fail "the manifest does not check"
# A folder that is not a package is left as it is.
mkdir "$work/mine" && echo notes >"$work/mine/notes.txt"
got=$("$tool" --format icpc --tests "$work/valid" --out "$work/mine" 2>&1) && fail "a folder not a package replaced"
grep -qF "mine (it holds no .problem-package.sha256: not written by problem-package)" <<<"$got" ||
  fail "no reason for keeping a folder: $got"
[ "$(cat "$work/mine/notes.txt")" = notes ] || fail "a folder not a package touched"
# OUT is never the current folder, its parent or the tests folder, --force or not.
for bad in . .. "$work/valid" "$work/valid/"; do
  (cd "$work/valid" && "$tool" --format icpc --tests "$work/valid" --out "$bad" --force >/dev/null 2>&1) &&
    fail "--out $bad written"
done
[ "$(find "$work/valid" -type f | wc -l)" = 4 ] || fail "the tests folder touched"
# Where OUT goes is checked before any work: without a compiler, each is
# refused for its place, not for the submissions that cannot be built.
while IFS='|' read -r out options text; do
  out=${out//WORK/$work}
  # shellcheck disable=SC2086
  got=$(CXX=false "$tool" --format icpc --tests "$work/valid" --out "$out" $options 2>&1) && code=0 || code=$?
  [ "$code" = 1 ] && grep -qF -- "${text//WORK/$work}" <<<"$got" && ! grep -qF 'does not build' <<<"$got" ||
    fail "--out $out $options: status $code: $got"
done <<'TABLE'
WORK/nowhere/out||the folder WORK/nowhere does not exist (make it first)
WORK/valid/out|--force|WORK/valid/out lies inside WORK/valid, which the package is made from
WORK/valid/|--force|WORK/valid is or holds WORK/valid, which the package is made from
WORK/mine||mine (it holds no .problem-package.sha256: not written by problem-package)
TABLE
[ ! -e "$work/valid/out" ] && [ ! -e "$work/valid/out.zip" ] || fail "a package written inside the tests folder"
# OUT never replaces the program, or the folder it is installed in, --force
# or not.
mkdir "$work/installed" && cp "$tool" "$build/judges/checker-cms" "$work/installed/"
for format in cms icpc; do
  got=$("$work/installed/problem-package" --format $format --tests "$work/valid" --out "$work/installed" --force \
    --no-submissions 2>&1) && fail "$format: the program's folder replaced"
  grep -qF "installed is or holds $work/installed/problem-package, which the package is made from" <<<"$got" ||
    fail "$format: no reason for keeping the program's folder: $got"
done
cmp -s "$tool" "$work/installed/problem-package" && cmp -s "$build/judges/checker-cms" "$work/installed/checker-cms" ||
  fail "the program's folder touched: $(ls "$work/installed")"
# A sample given: by its own name, with the solver's answer.
withSample=$work/out-valid-options
cmp -s "$work/good_sample.txt" "$withSample/data/sample/good_sample.in" &&
  [ "$(od -An -c "$withSample/data/sample/good_sample.ans" | tr -s ' ')" = " 2 5 \r \n" ] ||
  fail "the sample given: $(ls "$withSample/data/sample")"
}

section_validators() {
# The validators, built as DOMjudge builds them: the folder copied flat out
# of the zip, no build script, one command line; and with clang.
pkg=$work/out-valid
narrow=$work/out-narrowing
"$tool" --format icpc --tests "$work/valid" --out "$pkg" --no-submissions >/dev/null 2>&1 || fail "icpc: not written"
"$tool" --format icpc --tests "$work/narrowing" --out "$narrow" --allow low-16 --no-submissions >/dev/null 2>&1 ||
  fail "icpc --allow low-16: not written"
build_flat() { # ZIP FOLDER DEST COMPILER: the validator in FOLDER of ZIP, built as DEST/run
  mkdir -p "$3" && unzip -j -q "$1" "$2/*" -d "$3" &&
    (cd "$3" && [ "$(ls)" = "$(ls ./*.cc | sed 's|^\./||')" ] && $4 -Wall -Wextra -Werror -O2 -std=gnu++20 ./*.cc -o run)
}
for compiler in g++ clang++; do
  build_flat "$pkg.zip" output_validators/checker_icpc "$work/judge/out-$compiler" $compiler ||
    fail "the output validator does not build flat with $compiler"
  build_flat "$pkg.zip" input_validators/testlint_icpc "$work/judge/in-$compiler" $compiler ||
    fail "the input validator does not build flat with $compiler"
done
for compiler in g++ clang++; do
  validator=$work/judge/out-$compiler/run
  JUDGE_ICPC_VALIDATOR=$validator "$build/e2e/e2e_test" --gtest_filter='FrontEnds.*' --gtest_brief=1 >"$work/e2e.log" 2>&1 ||
    { cat "$work/e2e.log"; fail "the package's output validator ($compiler) on the verdict table"; }
  lint=$work/judge/in-$compiler/run
  for t in "$pkg"/data/*/*.in; do
    "$lint" <"$t" >/dev/null && code=0 || code=$?
    [ "$code" = 42 ] || fail "the input validator ($compiler) rejects $(basename "$t"): $code"
  done
  "$lint" <"$work/lf_only/tree.in" >/dev/null && code=0 || code=$?
  [ "$code" = 43 ] || fail "the input validator ($compiler) takes an LF-only test: $code"
  # Byte for byte the programs the build made.
  for t in "$pkg"/data/*/*.in "$work"/lf_only/tree.in "$work"/narrowing/t.in; do
    cmp -s <("$lint" <"$t" 2>&1; echo "status $?") <("$build/judges/testlint-icpc" <"$t" 2>&1; echo "status $?") ||
      fail "the input validator ($compiler) is not testlint-icpc on $(basename "$t")"
  done
done
# A package made with --allow passes its own input validator, which takes
# the kinds with no argument.
build_flat "$narrow.zip" input_validators/testlint_icpc "$work/judge/narrow" g++ ||
  fail "the input validator of --allow does not build"
for t in "$narrow"/data/secret/*.in; do
  "$work/judge/narrow/run" <"$t" >/dev/null && code=0 || code=$?
  [ "$code" = 42 ] || fail "the package made with --allow low-16 rejects its own $(basename "$t"): $code"
  cmp -s <("$work/judge/narrow/run" <"$t") <("$build/judges/testlint-icpc" --allow low-16 <"$t") ||
    fail "the input validator of --allow is not testlint-icpc --allow low-16 on $(basename "$t")"
done
}

section_submissions() {
# The submissions, judged by the built checker-icpc on every test.
pkg=$work/out-valid
got=$("$tool" --format icpc --tests "$work/valid" --out "$pkg" 2>/dev/null) || fail "icpc: not written"
# The runs' table follows the "wrote" line, and their report, with the
# times, is beside the package, not in it.
grep -qE '^  wrong_answer/trusts_a_tree\.cpp: told apart by WA on no_root;( |$)' <<<"$got" ||
  fail "the runs' table: $got"
grep -qxF "problem-package: the runs' report: $pkg.report.md" <<<"$got" || fail "the report not named: $got"
[ "$(head -1 "$pkg.report.md")" = "# The jury submissions' runs" ] &&
  grep -qE '^\| no\\_root \| AC [0-9.]+ \| .* \| \*\*WA [0-9.]+\*\* \|$' "$pkg.report.md" ||
  fail "the report beside the package: $(cat "$pkg.report.md")"
find "$pkg" -name '*report*' | grep -q . && fail "the package holds a report"
# The package carries what tells each submission apart, with no time in
# it, in the folder and the zip alike.
grep -qxF -- '- wrong\_answer/trusts\_a\_tree.cpp: told apart by WA on no\_root' "$pkg/submissions.md" &&
  ! grep -q '[0-9]\.[0-9]' "$pkg/submissions.md" &&
  [ "$(unzip -p "$pkg.zip" submissions.md)" = "$(cat "$pkg/submissions.md")" ] ||
  fail "the package's summary of the runs: $(cat "$pkg/submissions.md" 2>&1)"
# A file of that name the tool did not write is kept, and refuses the run;
# a run without submissions removes a report the tool wrote.
echo mine >"$work/kept.report.md"
got=$("$tool" --format icpc --tests "$work/valid" --out "$work/kept" --no-submissions 2>&1) && fail "kept.report.md replaced"
grep -qF "kept.report.md holds what this tool did not write (give --force to replace it)" <<<"$got" &&
  [ "$(cat "$work/kept.report.md")" = mine ] && [ ! -e "$work/kept" ] || fail "kept.report.md: $got"
cp "$pkg.report.md" "$work/old.report.md"
"$tool" --format icpc --tests "$work/valid" --out "$work/old" --no-submissions >/dev/null 2>&1 &&
  [ ! -e "$work/old.report.md" ] || fail "a run without submissions left the old report"
# The limit from the runs: 3 times these fast runs, rounded up to 1 s.
"$tool" --format icpc --tests "$work/valid" --out "$work/from-runs" --time-limit-from-runs >/dev/null 2>&1 &&
  grep -qxF '  time_limit: 1' "$work/from-runs/problem.yaml" || fail "--time-limit-from-runs: $(cat "$work/from-runs/problem.yaml")"
mkdir -p "$work/fb" "$work/bin" "$work/cuts"
# Each submission reads standard input in blocks of 64 KiB. The pair -12 7,
# with the end of the first block in front of its sign, after it, inside
# the digits and right after them: the number reads whole wherever it is cut.
for cut in 0 1 2 3; do
  { crlf 1; printf "%$((65533 - cut))s" ''; crlf '-12 7'; } >"$work/cuts/$cut.in"
done
for s in "$pkg"/submissions/*/*.cpp; do
  ${CXX:-g++} -O2 -std=gnu++20 -o "$work/bin/s" "$s" 2>/dev/null || { fail "$s does not build"; continue; }
  verdicts=""
  for t in "$pkg"/data/*/*.in; do
    "$work/bin/s" <"$t" >"$work/out" || true
    "$icpc" "$t" "${t%.in}.ans" "$work/fb" <"$work/out" && code=0 || code=$?
    verdicts+=" $code"
  done
  for t in "$work"/cuts/*.in; do
    [ "$("$work/bin/s" <"$t")" = "2 -12" ] || fail "$(basename "$s") reads the number cut at $(basename "$t" .in) otherwise"
  done
  case $s in
    */accepted/*) [[ ! $verdicts =~ 43 && ! $verdicts =~ " 1" ]] || fail "$(basename "$s") not accepted:$verdicts" ;;
    *) [[ $verdicts =~ 43 ]] || fail "$(basename "$s") never judged wrong:$verdicts" ;;
  esac
done


# A number in the solver's $ notation is a warning; allowed, the accepted
# submission reads it otherwise, and the test is refused for that.
got=$("$tool" --format icpc --tests "$work/hex" --out "$work/limits" 2>&1) && code=0 || code=$?
[ "$code" = 1 ] && grep -qF "[hex-number]" <<<"$got" || fail "a hexadecimal number taken: $got"
got=$("$tool" --format icpc --tests "$work/hex" --out "$work/limits" --allow hex-number 2>&1) && code=0 || code=$?
[ "$code" = 1 ] && grep -qF "root_check.cpp gives a wrong answer on the test t" <<<"$got" || fail "a test the accepted submission fails taken: $got"
[ -e "$work/limits" ] && fail "a test the accepted submission fails: refused, but written"


# Without a compiler the package is not written, unless the setter says
# --no-submissions.
got=$(CXX=false "$tool" --format icpc --tests "$work/valid" --out "$work/nocc" 2>&1) && fail "written without a compiler"
grep -qF "root_check.cpp does not build with false" <<<"$got" || fail "no reason without a compiler: $got"
CXX=false "$tool" --format icpc --tests "$work/valid" --out "$work/nocc" --no-submissions >/dev/null 2>&1 &&
  [ ! -e "$work/nocc/submissions" ] || fail "--no-submissions: $(ls "$work/nocc")"
# A test read once (no submission reads its file, and no other test is
# beside it): each format ships the bytes checked, which the manifest and
# the zip list.
folder one && crlf 3 '1 2' '1 3' '3 4' >"$work/one/tree.in"
for format in icpc cms dmoj; do
  "$tool" --format $format --tests "$work/one" --out "$work/once$format" --no-submissions >/dev/null 2>&1 ||
    { fail "$format: one test read once: not written"; continue; }
  (cd "$work/once$format" && sha256sum --quiet --check .problem-package.sha256) ||
    fail "$format: one test read once: the manifest does not check"
done
cmp -s "$work/one/tree.in" "$work/onceicpc/data/secret/tree.in" &&
  cmp -s "$work/one/tree.in" <(unzip -p "$work/onceicpc.zip" data/secret/tree.in) ||
  fail "one test read once: not shipped as checked"
}

section_cms() {
# The CMS task folder: the sample is testcase 0, the tests follow by name
# (task.yaml as CMS reads it is in the inputs section).
cms=$work/cms
# It runs the submissions in a work folder of its own in TMPDIR, which
# holds the answers: it removes it at its end, and removes, naming it, one
# whose run was stopped (its process gone), but never one whose run lasts.
mkdir -p "$work/tmp/problem-package-999999999-Ab12Cd" "$work/tmp/problem-package-$$-Ab12Cd"
got=$(TMPDIR=$work/tmp "$tool" --format cms --tests "$work/valid" --out "$cms" --time-limit 2.5 2>&1) ||
  fail "cms: not written: $got"
grep -qxF "problem-package: removed $work/tmp/problem-package-999999999-Ab12Cd, the work folder of a stopped run" \
  <<<"$got" && [ "$(ls "$work/tmp")" = "problem-package-$$-Ab12Cd" ] ||
  fail "the work folders in TMPDIR: $(ls "$work/tmp"): $got"
cmp -s "$cms/input/input0.txt" "$root/examples/pairs.txt" || fail "cms: input0 is not the sample"
cmp -s "$cms/input/input1.txt" "$work/valid/cycle_apart.txt" || fail "cms: input1 is not the first test by name"
cmp -s <("$solver" <"$work/valid/tree.in") "$cms/output/output4.txt" || fail "cms: output4 is not the solver's"
cmp -s "$cms/check/checker" "$build/static/checker-cms" && [ -x "$cms/check/checker" ] || fail "cms: check/checker"
# The checker starts where there is no shared library: alone in a root of
# its own, as in CMS's sandbox.
if unshare --user --map-root-user true 2>/dev/null; then
  mkdir "$work/sandbox" && cp "$cms/check/checker" "$cms/input/input0.txt" "$cms/output/output0.txt" "$work/sandbox/"
  cp "$cms/output/output0.txt" "$work/sandbox/contestant.txt"
  got=$(unshare --user --map-root-user --root="$work/sandbox" /checker /input0.txt /output0.txt /contestant.txt) &&
    [ "$got" = 1.0 ] || fail "cms: the checker does not answer alone in a sandbox: $got"
else
  echo "problem-package: no user namespace here: the checker is not run in a sandbox of its own"
fi
find "$cms" -type f | grep -q submissions && fail "cms: the task holds the submissions"
# The statement as a PDF that readers take: its text, its fonts, a page.
pdf=$cms/statement/statement.pdf
if command -v pdftotext >/dev/null; then
  text=$(pdftotext "$pdf" - | tr -s ' \n' '  ')
  for want in 'Root Check' 'Input' '-32768 ≤ n, x, y ≤ 32767, and a count of 0 or less means no arcs.' 'otherwise 0 0.' 'Sample input 3 1 2 1 3 3 4' 'Sample output 4 1'; do
    grep -qF -- "$want" <<<"$text" || fail "statement.pdf: pdftotext finds no \"$want\" in: $text"
  done
  [ "$(pdffonts "$pdf" | tail -n +3 | awk '{print $1}' | tr '\n' ' ')" = 'Helvetica Helvetica-Bold Helvetica-Oblique Courier Symbol ' ] ||
    fail "statement.pdf fonts: $(pdffonts "$pdf")"
  pdftoppm -r 20 -png "$pdf" "$work/page" 2>"$work/pdf.log" && [ -s "$work/page-1.png" ] && [ ! -s "$work/pdf.log" ] ||
    fail "statement.pdf does not render cleanly: $(cat "$work/pdf.log")"
  # A statement of several pages: each page holds the paragraphs after the
  # last page's, every one found once, and backslashes read back as written.
  { echo 'Many Pages'; for i in $(seq -w 1 100); do printf '\nParagraph %s stands on one line.\n' "$i"; done
    printf '\nA path C:\\new\\table (and its parts) reads as written.\n'; } >"$work/pages.txt"
  "$tool" --format cms --tests "$work/valid" --out "$work/pages" --statement "$work/pages.txt" --no-submissions \
    >/dev/null 2>&1 || fail "a statement of several pages: not written"
  pdf=$work/pages/statement/statement.pdf
  pages=$(pdfinfo "$pdf" | awk '$1 == "Pages:" { print $2 }') || true
  # A paragraph takes 22 points: 31 fit under the title, 32 on a page after it.
  [ "$pages" = 4 ] || fail "a statement of 100 paragraphs takes $pages pages, not 4"
  found=
  for page in $(seq 1 "${pages:-0}"); do
    on=$(pdftotext -f "$page" -l "$page" "$pdf" - | grep -o 'Paragraph [0-9]*' | tr '\n' ' ') || true
    [ -n "$on" ] || fail "statement.pdf: page $page of $pages holds no paragraph"
    found+=$on
  done
  # shellcheck disable=SC2046
  [ "$found" = "$(printf 'Paragraph %s ' $(seq -w 1 100))" ] || fail "statement.pdf: the pages hold, in turn: $found"
  text=$(pdftotext "$pdf" - | tr -s ' \n' '  ') || true
  grep -qF 'A path C:\new\table (and its parts) reads as written.' <<<"$text" ||
    fail "statement.pdf: the backslashes do not read back: $text"
else
  fail "pdftotext (poppler-utils) is missing: the statement PDF is not checked"
fi
# On a full file system the task is refused, the write that failed named,
# never "wrote" over a checker cut short: OUT on a one-page tmpfs, filled,
# in a mount namespace of the run's own (skipped where none is allowed).
full=$work/full && mkdir "$full"
onFull='mount -t tmpfs -o size=4k full "$1" && { dd if=/dev/zero of="$1/fill" bs=512 2>/dev/null || true; } &&
  shift && exec "$@"'
if unshare -rm sh -c "$onFull" sh "$full" true 2>/dev/null; then
  got=$(unshare -rm sh -c "$onFull" sh "$full" "$tool" --format cms --tests "$work/valid" --out "$full/task" \
    --no-submissions 2>&1) && code=0 || code=$?
  [ "$code" = 1 ] && grep -qF "cannot write $full/task/check/checker: No space left on device" <<<"$got" ||
    fail "cms on a full file system: status $code: $got"
else
  echo "SKIP: cms on a full file system: this machine allows no mount namespace of a run's own"
fi
# Only the sample public, with --public sample; the sample given is testcase 0.
"$tool" --format cms --tests "$work/valid" --out "$work/cms-sample" --public sample --sample "$work/good_sample.txt" \
  --no-submissions >/dev/null 2>&1 || fail "cms --public sample: not written"
grep -qx 'public_testcases: "0"' "$work/cms-sample/task.yaml" || fail "cms --public sample: $(cat "$work/cms-sample/task.yaml")"
head -1 "$work/cms-sample/testcases.txt" | grep -qx '000 good_sample' || fail "cms: the sample given is not testcase 0"
}

section_dmoj() {
# The DMOJ problem folder on disk: the sample and the tests as its cases,
# the bridged checker built from the one-file source with its report on
# standard output (DMOJ's feedback), the problem's code from OUT's name.
dmoj=$work/dmoj/rootcheck
mkdir "$work/dmoj"
"$tool" --format dmoj --tests "$work/valid" --out "$dmoj/" --time-limit 2.5 --memory-limit 512 --points 3 >/dev/null 2>&1 ||
  fail "dmoj: not written"
expected=$(printf '%s\n' .problem-package.sha256 init.yml checker-testlib.cc site-settings.txt statement.html submissions.md \
  sample/1.{in,out} tests/{cycle_apart,negative,no_root,tree}.{in,out} \
  submissions/accepted/root_check.cpp submissions/wrong_answer/{also_checks_connectivity,trusts_a_tree}.cpp | LC_ALL=C sort)
got=$(cd "$dmoj" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "dmoj files: $(diff <(echo "$expected") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
cmp -s "$dmoj/sample/1.in" "$root/examples/pairs.txt" || fail "dmoj: the sample is not the example"
for t in "$work"/valid/*; do
  n=$(basename "$t"); n=${n%.*}
  cmp -s "$t" "$dmoj/tests/$n.in" || fail "dmoj: $n.in is not the test byte for byte"
  cmp -s <("$solver" <"$t") "$dmoj/tests/$n.out" || fail "dmoj: $n.out is not the solver's answer"
done
cmp -s "$dmoj/checker-testlib.cc" "$build/single/checker-testlib.cc" || fail "dmoj: the checker is not the one-file source"
grep -qF 'make the problem with the code rootcheck' "$dmoj/site-settings.txt" ||
  fail "site-settings.txt is not for the code rootcheck: $(cat "$dmoj/site-settings.txt")"
# The checker as DMOJ runs it: built with its CPP20 executor's command line,
# the files as init.yml's arguments name them, standard output the feedback.
mkdir -p "$work/dmoj-checker"
g++ -Wall -O2 -std=c++20 -o "$work/dmoj-checker/run" "$dmoj/checker-testlib.cc" || fail "dmoj: the checker does not build"
printf '4 1\n' >"$work/dmoj-checker/right"
printf '4 2\n' >"$work/dmoj-checker/wrong"
printf '4\r\n' >"$work/dmoj-checker/broken"
while IFS='|' read -r output answer want feedback; do
  got=$("$work/dmoj-checker/run" "$dmoj/sample/1.in" "$output" "$answer" /dev/stdout 2>"$work/dmoj-checker/errors") && code=0 || code=$?
  [ "$code" = "$want" ] && [ "$got" = "$feedback" ] && [ ! -s "$work/dmoj-checker/errors" ] ||
    fail "dmoj checker on $output, $answer: status $code, feedback \"$got\", errors $(cat "$work/dmoj-checker/errors")"
done <<TABLE
$work/dmoj-checker/right|$dmoj/sample/1.out|0|correct: the output begins with 4 and 1, as the answer does
$work/dmoj-checker/wrong|$dmoj/sample/1.out|1|wrong answer: the output begins with 4 and 2, the answer is 4 and 1
$dmoj/sample/1.out|$work/dmoj-checker/broken|3|judge error: the answer file "$work/dmoj-checker/broken" holds no answer: it begins with 4 and [no number], not two numbers
TABLE
got=$("$tool" --format dmoj --tests "$work/valid" --out "$work/dmoj/root-check" 2>&1) && fail "dmoj: a folder not named as a code"
grep -qF "a DMOJ problem folder is named for the problem's code" <<<"$got" && [ ! -e "$work/dmoj/root-check" ] ||
  fail "dmoj: no reason for the folder's name: $got"
}

section_polygon() {
# The Polygon package on disk, as CMS's polygon_task loader reads it: the
# title and the test count from problem.xml by Python's XML parser, the
# tests as tests/NN with the solver's answers as tests/NN.a, the sample
# first.
poly=$work/polygon/rootcheck
mkdir "$work/polygon"
"$tool" --format polygon --tests "$work/valid" --out "$poly" --allow low-16 --title $'A&B <c> "d" \'e\'' \
  >/dev/null 2>&1 || fail "polygon: not written"
got=$(python3 -c 'import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
testset = root.find("judging").find("testset")
print(root.find("names").find("name").attrib["value"], testset.find("test-count").text, testset.find("time-limit").text)' \
  "$poly/problem.xml" 2>&1) || true
[ "$got" = $'A&B <c> "d" \'e\' 5 1000' ] || fail "polygon: problem.xml reads back as: $got"
n=1
for t in "$root/examples/pairs.txt" "$work"/valid/*; do
  cmp -s "$t" "$poly/tests/0$n" || fail "polygon: tests/0$n is not $(basename "$t") byte for byte"
  cmp -s <("$solver" <"$t") "$poly/tests/0$n.a" || fail "polygon: tests/0$n.a is not the solver's answer"
  n=$((n + 1))
done
# The validator as a testlib judge builds it: it takes the package's tests
# and a narrowing one (the kind allowed), and refuses an LF-only test.
mkdir "$work/polygon-validator"
g++ -O2 -std=gnu++20 -o "$work/polygon-validator/run" "$poly/files/validator.cpp" || fail "polygon: the validator does not build"
for t in "$poly"/tests/0? "$work/narrowing/t.in" "$work/lf_only/tree.in"; do
  "$work/polygon-validator/run" <"$t" 2>/dev/null && code=0 || code=$?
  [ "$code" = "$([ "$t" = "$work/lf_only/tree.in" ] && echo 3 || echo 0)" ] || fail "polygon: the validator on $t: $code"
done
# CMS's settings, run as its loader runs them: scores shown and the best
# submission counting; with a dos2unix on the PATH, which would rewrite
# the tests to LF before they are stored, the import stops, saying why.
mkdir "$work/bin-dos2unix" && printf '#!/bin/sh\nexit 0\n' >"$work/bin-dos2unix/dos2unix" && chmod +x "$work/bin-dos2unix/dos2unix"
conf() { python3 -c 'import importlib.util, sys
spec = importlib.util.spec_from_file_location("cms_conf", sys.argv[1])
conf = importlib.util.module_from_spec(spec)
spec.loader.exec_module(conf)
print(conf.general, conf.datasets)' "$poly/files/cms_conf.py" 2>&1; }
[ "$(conf)" = "{'score_mode': 'max', 'feedback_level': 'full', 'token_mode': 'disabled'} {'tests': {}}" ] ||
  fail "polygon: cms_conf.py: $(conf)"
got=$(PATH=$work/bin-dos2unix:$PATH conf) && code=0 || code=$?
[ "$code" = 1 ] && [ "$got" = "rootcheck: import stopped: $work/bin-dos2unix/dos2unix is on the PATH, and CMS's polygon_task loader would rewrite every CR LF test to LF, which the solver reads otherwise; run cmsImportTask with a PATH without dos2unix" ] ||
  fail "polygon: cms_conf.py with dos2unix on the PATH: status $code: $got"
# A package of another format at OUT is replaced only with --force, either
# way round; the Polygon package is told by its problem.xml.
while IFS='|' read -r before after; do
  rm -rf "$work/formats" && mkdir "$work/formats"
  "$tool" --format "$before" --tests "$work/valid" --out "$work/formats/rootcheck" --no-submissions >/dev/null 2>&1 ||
    fail "$before: not written"
  got=$("$tool" --format "$after" --tests "$work/valid" --out "$work/formats/rootcheck" --no-submissions 2>&1) &&
    fail "$after replaced a package of $before unasked"
  grep -qF "it would replace a package of the other format" <<<"$got" || fail "$before, then $after: $got"
  "$tool" --format "$after" --tests "$work/valid" --out "$work/formats/rootcheck" --no-submissions --force >/dev/null 2>&1 ||
    fail "$before, then $after --force: not written"
done <<'TABLE'
cms|polygon
dmoj|polygon
icpc|polygon
polygon|cms
polygon|dmoj
TABLE
}

section_inputs() {
# A limit refused on the command line: status 2, nothing written (each
# refusal's reason is held by the unit tests).
while IFS='|' read -r format options want text; do
  # shellcheck disable=SC2086
  got=$("$tool" --format "$format" --tests "$work/valid" --out "$work/limits" $options 2>&1) && code=0 || code=$?
  [ "$code" = "$want" ] && grep -qF -- "$text" <<<"$got" || fail "$format $options: exit $code: $got"
  [ -e "$work/limits" ] && fail "$format $options: refused, but written"
  rm -rf "$work/limits" "$work/limits.zip"
done <<'TABLE'
cms|--time-limit 0|2|--time-limit 0: the limit must be more than 0 seconds
icpc|--memory-limit 0256|2|the limit must be a number with no leading zero
TABLE

# A test the system will not show (a link into a folder closed to the
# user) is refused with the system's reason, not called a link to nothing.
# Root sees through a folder's mode: root runs it as nobody.
shut=$(mktemp -d)
chmod 755 "$shut" && mkdir "$shut/tests" "$shut/closed"
crlf 1 '1 2' >"$shut/tests/a.in" && crlf 1 '2 1' >"$shut/closed/t.in" && ln -s ../closed/t.in "$shut/tests/t.in"
chmod 000 "$shut/closed"
as=()
[ "$(id -u)" = 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
# A copy of the tool runs in that folder: the tool refuses a current folder
# it cannot place, and nobody may have no way into the build's folders.
cp "$tool" "$shut/problem-package"
got=$(cd "$shut" && "${as[@]}" ./problem-package --format icpc --tests "$shut/tests" --out "$shut/out" --no-submissions 2>&1) && code=0 || code=$?
[ "$code" = 1 ] && grep -qF "tests/t.in: refused: it cannot be read: Permission denied" <<<"$got" ||
  fail "a test behind a closed folder: status $code: $got"

# The setter's other files are opened as the checker opens a judge's: a
# device or a folder is refused, a named pipe with no writer reads as empty;
# nothing waits, nothing is read without end, no empty checker is shipped.
mkfifo "$work/pipe"
while IFS='|' read -r format options text; do
  # shellcheck disable=SC2086
  got=$(timeout 60 "$tool" --format $format --tests "$work/valid" --out "$work/odd-input" $options 2>&1) && code=0 || code=$?
  [ "$code" = 1 ] && grep -qF -- "$text" <<<"$got" || fail "$format $options: status $code: $got"
  [ -e "$work/odd-input" ] && fail "$format $options: written"
done <<TABLE
icpc|--sample /dev/zero|/dev/zero: cannot be read
icpc|--sample $work/pipe|[missing-count]
cms|--checker /dev/null|the checker /dev/null cannot be read
cms|--checker $work|the checker $work cannot be read
cms|--checker $work/pipe|the checker $work/pipe is empty
cms|--checker $build/e2e/e2e_test|e2e_test is dynamically linked: it needs the program interpreter
TABLE

# A sample given on a pipe is read once and kept.
"$tool" --format icpc --tests "$work/valid" --out "$work/piped" --sample <(crlf 1 '5 7') --no-submissions >/dev/null 2>&1 &&
  [ "$(od -An -c "$work/piped/data/sample/"*.in | tr -s ' ')" = " 1 \r \n 5 7 \r \n" ] ||
  fail "a sample on a pipe: $(ls "$work/piped/data/sample" 2>&1)"

# The statement is true of the tests it is packed with: the bounds the
# solver holds for the rules a test relies on, and apart from them the most
# distinct values one test holds.
folder wide && { echo 2000; for i in $(seq 1 2000); do echo "0 $i"; done; } | sed 's/$/\r/' >"$work/wide/t.in"
while IFS='|' read -r name options says; do
  # shellcheck disable=SC2086
  "$tool" --format icpc --tests "$work/$name" --out "$work/statement-$name" $options --no-submissions >/dev/null 2>&1 ||
    fail "statement for $name: not written"
  html=$(tr '\n' ' ' <"$work/statement-$name/problem_statement/problem.html")
  while IFS= read -r -d '|' text; do
    grep -qF -- "$text" <<<"$html" || fail "statement for $name: no \"$text\" in $html"
  done <<<"$says|"
done <<'TABLE'
valid||Every number lies within 16 bits|At most 2000 distinct values appear.|Each test of this package holds at most 4 distinct values.
narrowing|--allow low-16|Every number lies within 32 bits: -2147483648 &le; <var>n</var>, <var>x</var>, <var>y</var> &le; 2147483647.|is taken as its low 16 bits read as a signed 16-bit value|At most 2000 distinct values appear.|Each test of this package holds at most 4 distinct values.
wide|--allow table-size|Every number lies within 16 bits|More than 2000 distinct values may appear, up to the 65536 that 16-bit values can take.|Each test of this package holds at most 2001 distinct values.
TABLE
grep -qF 'within 16 bits' "$work/statement-narrowing/problem_statement/problem.html" &&
  fail "the statement for a narrowing test says every number lies within 16 bits"
grep -qF 'At most 2000 distinct' "$work/statement-wide/problem_statement/problem.html" &&
  fail "the statement for a test of more than 2000 values says at most 2000 appear"

# What a setter would otherwise edit by hand comes in through options: the
# title, the licence and its owner, the CMS name, the statement's source.
printf 'Mine\r\n\r\nA test set of my own.\r\n' >"$work/mine.txt"
"$tool" --format icpc --tests "$work/valid" --out "$work/own" --title 'Root: "Check"' --license cc0 \
  --rights-owner 'A. Setter' --statement "$work/mine.txt" --no-submissions >/dev/null 2>&1 || fail "own: not written"
grep -qF '<p>A test set of my own.</p>' "$work/own/problem_statement/problem.html" || fail "own statement not used"
"$tool" --format cms --tests "$work/valid" --out "$work/own-cms" --name my_task --no-submissions >/dev/null 2>&1 &&
  grep -qx 'name: "my_task"' "$work/own-cms/task.yaml" || fail "cms --name: $(head -2 "$work/own-cms/task.yaml")"
# Both YAML files as problemtools and CMS read them, with Python's yaml:
# each text is the string given (a title "null", "Yes" or "off", a name
# "0777" or "true"), each limit a number.
printf 'off\r\n\r\nA statement titled off.\r\n' >"$work/off.txt"
if python3 -c 'import yaml' 2>/dev/null; then
  while IFS='|' read -r format options file want; do
    eval "args=($options)"
    out=$work/yaml-$format
    rm -rf "$out" "$out.zip"
    "$tool" --format "$format" --tests "$work/valid" --out "$out" --no-submissions "${args[@]}" >/dev/null 2>&1 ||
      { fail "$format $options: not written"; continue; }
    got=$(python3 - "$out/$file" "$want" <<'PY'
import ast, sys, yaml
with open(sys.argv[1], encoding="ascii") as f:
    read = yaml.safe_load(f)
for key, value in ast.literal_eval(sys.argv[2]).items():
    if repr(read.get(key)) != repr(value):
        print(f"{key} reads as {read.get(key)!r}, not {value!r}")
PY
    ) || got="yaml cannot read it: $got"
    [ -z "$got" ] || fail "$format $options: $file: $got"
  done <<'TABLE'
icpc||problem.yaml|{'name': 'Root Check', 'validation': 'custom', 'limits': {'time_limit': 1}}
icpc|--title null --rights-owner Yes --license 'public domain' --time-limit 2.5|problem.yaml|{'name': 'null', 'rights_owner': 'Yes', 'license': 'public domain', 'limits': {'time_limit': 2.5}}
icpc|--title '~' --rights-owner off|problem.yaml|{'name': '~', 'rights_owner': 'off'}
icpc|--statement "$work/off.txt"|problem.yaml|{'name': 'off'}
icpc|--title 'Roots\by value'|problem.yaml|{'name': 'Roots\\by value'}
icpc|--title '- [a]: {b} #c'|problem.yaml|{'name': '- [a]: {b} #c'}
cms||task.yaml|{'name': 'rootcheck', 'title': 'Root Check', 'time_limit': 1, 'memory_limit': 256, 'n_input': 5, 'infile': '', 'outfile': '', 'public_testcases': 'all'}
cms|--name 0777 --title Yes --public sample|task.yaml|{'name': '0777', 'title': 'Yes', 'public_testcases': '0'}
cms|--name 1_000 --title null|task.yaml|{'name': '1_000', 'title': 'null'}
cms|--name true --statement "$work/off.txt"|task.yaml|{'name': 'true', 'title': 'off'}
TABLE
else
  echo "SKIP: python3 with yaml (python3-yaml) is missing: problem.yaml and task.yaml are not read back"
fi
got=$("$tool" --format icpc --tests "$work/valid" --out "$work/own" --statement "$work/valid" 2>&1) &&
  fail "a folder taken as the statement"
grep -qF "cannot be read" <<<"$got" || fail "no reason for a statement that cannot be read: $got"
}

section_generate() {
# The default recipe's tests made into a new folder and packed in one run:
# every bundled wrong submission told apart and shipped, the recipe in the
# package, the generator's marker passed over without a word.
recipe=$root/examples/tests.recipe
gen=$work/gen && mkdir -p "$gen"
pack() { (cd "$gen" && "$tool" --generate "$recipe" --allow low-16 "$@" 2>&1); }
got=$(pack --tests tests --format icpc --out icpc) || fail "generate: icpc: not written: $got"
grep -qF "skipped" <<<"$got" && fail "generate: the marker is told of: $got"
grep -qF "left out" <<<"$got" && fail "generate: icpc: a submission is left out: $got"
for s in "$root"/problem_package/submissions/wrong_answer/*.cpp; do
  [ -f "$gen/icpc/submissions/wrong_answer/$(basename "$s")" ] || fail "generate: $(basename "$s") not shipped: $got"
done
[ "$(find "$gen/icpc/data/secret" -name '*.in' | wc -l)" = 24 ] || fail "generate: not the recipe's 24 tests"
cmp -s "$recipe" "$gen/icpc/generators/tests.recipe" && cmp -s "$recipe" <(unzip -p "$gen/icpc.zip" generators/tests.recipe) ||
  fail "generate: icpc: the recipe is not shipped"
for place in cms:generators dmoj:generators polygon:files; do
  format=${place%%:*}
  got=$(pack --tests tests --format "$format" --out "$format") || fail "generate: $format: not written: $got"
  grep -qF "left out" <<<"$got" && fail "generate: $format: a submission is left out: $got"
  cmp -s "$recipe" "$gen/$format/${place#*:}/tests.recipe" || fail "generate: $format: the recipe is not shipped"
done
# The same recipe again, over the folder it made: the same package, byte
# for byte, the zip too.
cp -r "$gen/icpc" "$gen/first" && cp "$gen/icpc.zip" "$gen/first.zip"
got=$(pack --tests tests --format icpc --out icpc) || fail "generate: a second run: not written: $got"
diff -r "$gen/first" "$gen/icpc" >/dev/null && cmp -s "$gen/first.zip" "$gen/icpc.zip" ||
  fail "generate: a second run gives another package"

# Refusals: nothing written, neither the tests folder nor OUT (an old one
# left as it was). The table: recipe (GEN the run's folder), tests, OUT,
# a text the messages hold.
printf 'a chain\nb tree\n' >"$gen/bad.recipe"
printf 'allow low-16\na low-16\n' >"$gen/narrow.recipe"
printf 'a chain\n' >"$gen/plain.recipe"
mkdir -p "$gen/own" && crlf 1 '1 2' >"$gen/own/t.in"
cp "$gen/plain.recipe" "$gen/first/plain.recipe"
while IFS='|' read -r name given tests out text; do
  recipe=${given//GEN/$gen} text=${text//GEN/$gen}
  before=$(cd "$gen" && find . | LC_ALL=C sort && cat own/t.in first.zip | cksum)
  got=$(cd "$gen" && "$tool" --generate "$recipe" --tests "$tests" --format icpc --out "$out" 2>&1) && code=0 || code=$?
  [ "$code" = 1 ] || fail "generate: $name: exit status $code, not 1: $got"
  grep -qF -- "$text" <<<"$got" || fail "generate: $name: no \"$text\" in: $got"
  [ "$(cd "$gen" && find . | LC_ALL=C sort && cat own/t.in first.zip | cksum)" = "$before" ] ||
    fail "generate: $name: refused, but written"
done <<TABLE
bad line|GEN/bad.recipe|new|out|GEN/bad.recipe:2: unknown kind tree
allow not given|GEN/narrow.recipe|new|out|GEN/narrow.recipe:1: the recipe allows low-16, which the command line does not
setter's folder|GEN/plain.recipe|own|out|own is a folder the generator did not write
tests are OUT|GEN/plain.recipe|same|same|same is where the folder same is to be made
recipe inside OUT|GEN/first/plain.recipe|new|first|first is or holds GEN/first/plain.recipe
tests inside OUT|GEN/plain.recipe|icpc/tests|icpc|icpc is or holds icpc/tests
TABLE
}

for section in "${sections[@]}"; do
  case $section in
    icpc) section_icpc ;;
    validators) section_validators ;;
    submissions) section_submissions ;;
    cms) section_cms ;;
    dmoj) section_dmoj ;;
    polygon) section_polygon ;;
    inputs) section_inputs ;;
    generate) section_generate ;;
    *) echo "FAIL: no section $section"; exit 2 ;;
  esac
done

[ "$status" = 0 ] && echo "problem-package: every check passed (${sections[*]})"
exit $status
