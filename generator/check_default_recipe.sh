#!/usr/bin/env bash
# check_default_recipe.sh BUILD_DIR: makes the tests of examples/tests.recipe
# with the built generate, twice, and packs them with problem-package, whose
# report must keep every bundled wrong submission: some test tells each one
# apart. A recipe with a bad line must write nothing.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
generate=$build/generator/generate
tool=$build/judges/problem-package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

"$generate" "$root/examples/tests.recipe" "$work/tests" >/dev/null || fail "the default recipe is refused"
cp -r "$work/tests" "$work/first"
"$generate" "$root/examples/tests.recipe" "$work/tests" >/dev/null || fail "a second generation is refused"
diff -r "$work/first" "$work/tests" >/dev/null || fail "a second generation gives other bytes"

allow=$(sed -n 's/^allow //p' "$root/examples/tests.recipe" | tr ' ' '\n' | sed '/^$/d; s/^/--allow=/')
# shellcheck disable=SC2086 # one option a word
if ! report=$("$tool" --format icpc --tests "$work/tests" --out "$work/package" $allow 2>&1); then
  fail "problem-package refuses the default recipe's tests: $report"
fi
for submission in "$root"/problem_package/submissions/wrong_answer/*.cpp; do
  name=$(basename "$submission")
  [ -f "$work/package/submissions/wrong_answer/$name" ] || fail "no test tells $name apart: $report"
done
grep -q 'left out' <<<"$report" && fail "a submission is left out: $report"

# A refused recipe: its line and reason, status 2, and no folder at all.
printf 'a chain\nb tree\n' >"$work/bad.recipe"
set +e
refusal=$("$generate" "$work/bad.recipe" "$work/refused" 2>&1)
code=$?
set -e
[ "$code" = 2 ] || fail "a refused recipe exits with $code"
grep -q "^$work/bad.recipe:2: unknown kind tree " <<<"$refusal" || fail "the refusal does not name line 2: $refusal"
[ -z "$(find "$work" -maxdepth 1 -name 'refused*')" ] || fail "a refused recipe wrote $(ls -d "$work"/refused*)"
exit $status
