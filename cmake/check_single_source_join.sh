#!/usr/bin/env bash
# check_single_source_join.sh SOURCE_DIR CXX CMAKE: the join of
# cmake/write_single_source.cmake on the small tree of sources in
# cmake/single_source_join, and the names check of
# cmake/check_single_source_names.sh on what it joins.
# - lib/system_posix.cc and lib/system_windows.cc are a pair, each including
#   a header that the other does not; lib/later.cc includes both headers.
#   The joined file is exactly expected.cc: the title, the program's own
#   opening comment (main.cc's), then the code, the POSIX file of the pair
#   before the Windows file. Either file of the pair given writes it, and it
#   builds both for POSIX and with _WIN32 defined, each system with both
#   headers.
# - clash/first.cc and clash/second.cc each keep functions of the same names
#   to themselves: joined, the compiler takes them as overloads and builds
#   the file, and the names check reports each with its two files.
# - choice/program.cc includes one of two bodies, choice/first.cc or
#   choice/second.cc, by #ifdef SECOND, each with a name of its own: the
#   join builds either way, and the names check takes the two bodies as
#   never built together.
set -euo pipefail
root=$(cd "$1" && pwd)
cxx=$2
cmake=$3
fixture=$root/cmake/single_source_join
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# join OUT SOURCES: writes the one-file source of SOURCES (a CMake list).
join() {
  "$cmake" -DOUT="$1" -DROOT="$fixture" "-DTITLE=program: the fixture" "-DNOTES=A note." "-DSOURCES=$2" \
    -P "$root/cmake/write_single_source.cmake"
}

join "$work/posix.cc" "lib/system_posix.cc;lib/later.cc;main.cc"
join "$work/windows.cc" "lib/system_windows.cc;lib/later.cc;main.cc"
diff -u "$fixture/expected.cc" "$work/posix.cc" || fail "the join is not expected.cc"
cmp -s "$work/posix.cc" "$work/windows.cc" || fail "the two files of the pair join differently"
for system in posix windows; do
  define=()
  [ "$system" = windows ] && define=(-D_WIN32)
  "$cxx" -std=c++20 -Wall -Wextra -Werror "${define[@]}" -fsyntax-only -x c++ "$work/posix.cc" ||
    fail "the join does not build for $system"
done
if ! names=$("$root/cmake/check_single_source_names.sh" "$work/posix.cc" 2>&1) || [ -n "$names" ]; then
  fail "names check on the pair: $names"
fi

join "$work/clash.cc" "clash/first.cc;clash/second.cc"
"$cxx" -std=c++20 -fsyntax-only -x c++ "$work/clash.cc" || fail "the clashing join does not build"
expected="clash.cc: fixture::fits is declared in clash/first.cc and in clash/second.cc: in one translation unit they are one name
clash.cc: thrice is declared in clash/first.cc and in clash/second.cc: in one translation unit they are one name
clash.cc: twice is declared in clash/first.cc and in clash/second.cc: in one translation unit they are one name"
if names=$("$root/cmake/check_single_source_names.sh" "$work/clash.cc" 2>&1); then
  fail "names check on the clash: passed"
fi
[ "$names" = "$expected" ] || fail "names check on the clash: got"$'\n'"$names"$'\n'"expected"$'\n'"$expected"

join "$work/choice.cc" "choice/program.cc"
for define in -USECOND -DSECOND; do
  "$cxx" -std=c++20 -Wall -Wextra -Werror "$define" -fsyntax-only -x c++ "$work/choice.cc" ||
    fail "the join of two bodies does not build with $define"
done
if ! names=$("$root/cmake/check_single_source_names.sh" "$work/choice.cc" 2>&1) || [ -n "$names" ]; then
  fail "names check on two bodies never built together: $names"
fi
[ "$status" = 0 ] &&
  echo "one-file join: the pair's headers in both systems, the program's comment first, clashes named, bodies apart"
exit $status
