#!/usr/bin/env bash
# wine_run_test.sh WINE_RUN: the launcher for Windows programs uses only a
# prefix that is the user's alone, and nothing another user can plant in a
# shared temporary folder (a prefix, a link in its place, a lock) changes
# what it runs or writes. Wine itself is not needed: a stand-in takes its
# place.
set -uo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# A stand-in for Wine that records that it ran, and a server that is
# already running.
mkdir "$work/wine"
printf '#!/bin/sh\necho ran >"%s/ran"\n' "$work" >"$work/wine/wine64"
printf '#!/bin/sh\nexit 1\n' >"$work/wine/wineserver"
chmod +x "$work/wine/wine64" "$work/wine/wineserver"

# expect_refused WHAT WORDS [VAR=VALUE]...: wine-run refuses with status 125,
# names WORDS on standard error, and runs nothing.
expect_refused() {
  local what=$1 words=$2
  shift 2
  rm -f "$work/ran"
  local err
  err=$(env -u WINEPREFIX -u XDG_RUNTIME_DIR WINE="$work/wine/wine64" "$@" "$wine_run" prog.exe 2>&1 >/dev/null)
  local got=$?
  [ "$got" = 125 ] || fail "$what: status $got, not 125"
  [[ $err == *"$words"* ]] || fail "$what: said '$err'"
  [ ! -e "$work/ran" ] || fail "$what: ran Wine"
}

mkdir -m 700 "$work/theirs"
ln -s "$work/theirs" "$work/link"
expect_refused "a link in the prefix's place" "is not a folder" WINEPREFIX="$work/link"
mkdir -m 777 "$work/open"
chmod 777 "$work/open"
expect_refused "a prefix others can write" "writable by others" WINEPREFIX="$work/open"
expect_refused "no prefix named" "set WINEPREFIX"
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  mkdir -m 700 "$work/other"
  chown nobody "$work/other"
  expect_refused "another user's prefix" "not owned" WINEPREFIX="$work/other"
fi

# What another user plants in the shared temporary folder under the names
# an older launcher used is never touched: the prefix and its lock are in a
# folder of the user's own.
mkdir -m 1777 "$work/tmp"
printf 'keep' >"$work/victim"
ln -s "$work/theirs" "$work/tmp/judge-wine-$(id -u)"
ln -s "$work/victim" "$work/tmp/judge-wine-$(id -u).lock"
mkdir -m 700 "$work/runtime"
rm -f "$work/ran"
env -u WINEPREFIX TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" WINE="$work/wine/wine64" "$wine_run" prog.exe ||
  fail "a private prefix: status $?"
[ -e "$work/ran" ] || fail "a private prefix: Wine did not run"
[ "$(cat "$work/victim")" = keep ] || fail "the planted lock's target was written"
[ -z "$(ls -A "$work/theirs")" ] || fail "the planted prefix was used"
[ -d "$work/runtime/judge-wine" ] && [ -O "$work/runtime/judge-wine" ] || fail "no private prefix was made"

[ "$status" = 0 ] && echo "wine-run: every case passed"
exit $status
