#!/usr/bin/env bash
# check_checker_polygon.sh BUILD_DIR: the one-file checker of a Polygon
# package, BUILD_DIR/single/checker-polygon.cc, built as each judge builds
# it, is checker-cms (with CMS defined) or checker-testlib (without), byte
# for byte: each build runs the front ends' whole end-to-end table in the
# place of the program it must be, and answers --help, -h, --version and a
# wrong call as that program does.
#
# The builds: as CMS imports such a package (g++, its default standard,
# -O2, static, CMS defined, a testlib.h forced in front), as C++17 and
# GNU C++17 with and without a testlib.h forced in (Polygon and other
# testlib judges), with clang++ as C++17 where it is installed, and for
# Windows with MinGW-w64 where it is installed (built, not run). The
# testlib.h is a stand-in (testlib_stand_in/testlib.h) that declares
# testlib's global names and macros and gives nothing the source may use;
# where CMS's own is installed (/usr/local/include/cms/testlib.h, or
# JUDGE_CMS_TESTLIB) CMS's build is made against it as well.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source=$build/single/checker-polygon.cc
standIn=$here/testlib_stand_in
cmsTestlib=${JUDGE_CMS_TESTLIB:-/usr/local/include/cms/testlib.h}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# Warnings fail every build of the project's own: the stand-in is the
# project's too. A judge's own testlib.h is built as the judge builds it.
strict=(-Wall -Wextra -Wpedantic -Wshadow -Werror)
# CMS links its checker statically; a machine without the static C library
# (libc.a) cannot, and then the same build is made without -static.
static=(-static)
if ! echo 'int main() {}' | g++ -x c++ -static - -o "$work/probe" 2>"$work/probe.log"; then
  echo "no static C library here (g++ -static fails): CMS's build is checked without -static"
  static=()
fi

# The program's answer to a call, into a folder: standard output, standard
# error and the exit status, each a file.
answer() { # FOLDER PROGRAM ARGS...
  local folder=$1 program=$2
  shift 2
  mkdir -p "$folder"
  "$program" "$@" >"$folder/out" 2>"$folder/err" && echo 0 >"$folder/status" || echo $? >"$folder/status"
}

# Builds the source with the command line given into $work/NAME, in the
# background; JUDGE is the front end it must be, or "none" for a build that
# cannot run here.
names=()
judges=()
compile() { # NAME JUDGE COMPILER ARGS...
  local name=$1 judge=$2
  shift 2
  names+=("$name")
  judges+=("$judge")
  { "$@" "$source" -o "$work/$name" >"$work/$name.log" 2>&1 || echo "$*" >"$work/$name.failed"; } &
}

compile cms-loader cms g++ -x c++ -O2 "${static[@]}" -DCMS -I "$standIn" -include "$standIn/testlib.h" "${strict[@]}"
compile cms-c++17 cms g++ -std=c++17 -O2 -DCMS "${strict[@]}"
compile testlib-c++17 testlib g++ -std=c++17 -O2 "${strict[@]}"
compile testlib-gnu++17 testlib g++ -std=gnu++17 -O2 "${strict[@]}"
compile testlib-c++17-forced testlib g++ -std=c++17 -O2 -include "$standIn/testlib.h" "${strict[@]}"
if command -v clang++ >/dev/null; then
  compile cms-clang cms clang++ -std=c++17 -O2 -DCMS -include "$standIn/testlib.h" "${strict[@]}"
  compile testlib-clang testlib clang++ -std=c++17 -O2 -include "$standIn/testlib.h" "${strict[@]}"
else
  echo "no clang++ here: the clang builds are left out"
fi
# Polygon and Codeforces build checkers on Windows: the Windows branch of
# the source must build there, as C++17, with MinGW-w64 where it is
# installed (the windows workflow runs the programs themselves under Wine).
mingw=x86_64-w64-mingw32-g++-posix
if command -v $mingw >/dev/null; then
  compile windows.exe none $mingw -std=c++17 -O2 "${strict[@]}"
  compile windows-forced.exe none $mingw -std=c++17 -O2 -include "$standIn/testlib.h" "${strict[@]}"
else
  echo "no $mingw here: the Windows builds are left out"
fi
if [ -f "$cmsTestlib" ]; then
  compile cms-loader-own-testlib cms g++ -x c++ -O2 "${static[@]}" -DCMS -I "$(dirname "$cmsTestlib")" -include "$cmsTestlib"
fi
wait

# Each build that runs here takes the place of its front end in the whole
# end-to-end table, and answers the calls that are no judge's as it does.
ran=0
for k in "${!names[@]}"; do
  name=${names[$k]}
  judge=${judges[$k]}
  program=$work/$name
  if [ -e "$work/$name.failed" ]; then
    cat "$work/$name.log"
    fail "$name does not build: $(cat "$work/$name.failed")"
    continue
  fi
  [ "$judge" = none ] && continue
  ran=$((ran + 1))
  variable=JUDGE_$(tr '[:lower:]' '[:upper:]' <<<"$judge")_CHECKER
  # From a folder of its own: a build that is not the program it must be
  # may write a report where a judge's argument names one.
  mkdir -p "$work/run-$name"
  if ! (cd "$work/run-$name" && env "$variable=$program" "$build/e2e/e2e_test" --gtest_filter='FrontEnds.*' \
    --gtest_brief=1 >"$work/e2e.log" 2>&1); then
    cat "$work/e2e.log"
    fail "$name is not checker-$judge on the front ends' table"
  fi
  for call in "--help" "-h" "--version" "--help x" ""; do
    args=()
    read -r -a args <<<"$call"
    rm -rf "$work/built" "$work/made"
    answer "$work/built" "$program" "${args[@]}"
    answer "$work/made" "$build/judges/checker-$judge" "${args[@]}"
    for part in out err status; do
      cmp -s "$work/built/$part" "$work/made/$part" ||
        fail "$name answers \"$call\" otherwise than checker-$judge ($part): $(cat "$work/built/$part")"
    done
  done
done
[ "$status" = 0 ] &&
  echo "checker-polygon: ${#names[@]} builds; the $ran that run here are checker-cms or checker-testlib byte for byte"
exit $status
