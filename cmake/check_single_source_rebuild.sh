#!/usr/bin/env bash
# check_single_source_rebuild.sh SOURCE_DIR CXX NINJA: after an edit to a
# file that a one-file source joins, the next build writes that source again,
# and problem-package's copy of it too. On a copy of the source tree, in a
# scratch build of the programs alone (no tests, no optimisation), each edit
# appends a comment line of its own to one file and rebuilds the one-file
# sources and the object of the embedded files: every one-file source that
# joins the file, and every embedded copy of it, must then hold that line.
set -euo pipefail
root=$(cd "$1" && pwd)
cxx=$2
ninja=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# The files edited, one at a time: a header of the project outside every
# folder that holds a program's sources, a source of the other system, a
# library's header, and a program's own source.
edits=(version/about.h files/files_windows.cc solver/text_reader.h judges/testlint_icpc.cc)

# The source tree without the repository and without build trees.
src=$work/src
mkdir "$src"
for entry in "$root"/* "$root"/.[!.]*; do
  [ -e "$entry" ] || continue
  [ "${entry##*/}" = .git ] && continue
  [ -n "$(find "$entry" -maxdepth 2 -name CMakeCache.txt -print -quit)" ] && continue
  cp -R "$entry" "$src/"
done

build=$work/build
log=$work/log
run() { "$@" >"$log" 2>&1 || { cat "$log"; echo "FAIL: $*"; exit 1; }; }
run cmake -S "$src" -B "$build" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DCMAKE_CXX_COMPILER="$cxx" \
  -DJUDGE_BUILD_TESTS=OFF
embedded=$build/problem_package/embedded_files.cc
objectTarget=$("$ninja" -C "$build" -t targets all | sed -n 's/^\(.*embedded_files\.cc\.o\): .*/\1/p')
[ -n "$objectTarget" ] || { echo "FAIL: no object of problem_package/embedded_files.cc in the build"; exit 1; }
object=$build/$objectTarget
rebuild() { run "$ninja" -C "$build" single_sources "$objectTarget"; }
rebuild
outputs=("$build"/single/*.cc "$embedded" "$object")

for file in "${edits[@]}"; do
  line="// appended to $file by the rebuild check"
  echo "$line" >>"$src/$file"
  # The edit must be newer than every output, whatever the clock's grain.
  for output in "${outputs[@]}"; do
    until [ "$src/$file" -nt "$output" ]; do touch "$src/$file"; done
  done
  rebuild
  joined=0
  for single in "$build"/single/*.cc; do
    grep -qxF -- "// ---- $file" "$single" || continue
    joined=$((joined + 1))
    grep -qxF -- "$line" "$single" || fail "single/${single##*/} is not made again after an edit to $file"
  done
  [ "$joined" -gt 0 ] || fail "no one-file source joins $file"
  if grep -qxF -- "// ---- $file" "$embedded"; then
    grep -qxF -- "$line" "$embedded" || fail "problem-package's embedded files are not made again after an edit to $file"
    grep -qaF -- "$line" "$object" || fail "the object of problem-package's embedded files is not built again after an edit to $file"
  else
    fail "problem-package embeds no copy of $file"
  fi
done
[ "$status" = 0 ] && echo "one-file sources: made again after an edit to each of ${edits[*]}"
exit $status
