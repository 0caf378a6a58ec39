#!/usr/bin/env bash
# Checks that built programs carry the release hardening, as the ELF files
# show it: position-independent, full RELRO (read-only after relocation,
# bound at start), and a stack protector.
#   check_hardening.sh [[--static] [--fortified] PROGRAM]...
# Each option holds for the program right after it:
# --static: the program is also linked statically (no interpreter, no
#   shared libraries).
# --fortified: the program also calls fortified (size-checked) library
#   functions; only a program that makes such calls shows them.
# Each failure is one line, "PROGRAM: what it lacks"; the status is 1 when
# there is one, 2 when no program is named.
set -uo pipefail

static=false
fortified=false
checked=0
status=0
fail() {
  echo "$1: $2"
  status=1
}

for arg in "$@"; do
  case "$arg" in
    --static) static=true; continue ;;
    --fortified) fortified=true; continue ;;
  esac
  program=$arg
  checked=$((checked + 1))
  # Each table is read whole before it is searched: a search that stops at
  # its first match would end readelf's writes early.
  if ! header=$(readelf -hW "$program") || ! segments=$(readelf -lW "$program") ||
     ! dynamic=$(readelf -dW "$program") || ! symbols=$(readelf -sW "$program"); then
    fail "$program" "not an ELF file readelf can read"
    static=false
    fortified=false
    continue
  fi
  grep -q 'Type:[[:space:]]*DYN' <<<"$header" || fail "$program" "not position-independent"
  grep -q GNU_RELRO <<<"$segments" || fail "$program" "no RELRO segment"
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "$program" "not bound at start (partial RELRO only)"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program" "no stack protector"
  if $fortified && ! grep -Eq '__[a-z]+_chk' <<<"$(grep -v __stack_chk <<<"$symbols")"; then
    fail "$program" "no fortified calls"
  fi
  if $static; then
    grep -q INTERP <<<"$segments" && fail "$program" "has a program interpreter"
    grep -q NEEDED <<<"$dynamic" && fail "$program" "needs shared libraries"
  fi
  static=false
  fortified=false
done
if [ "$checked" = 0 ]; then
  echo "check_hardening.sh: no program named"
  exit 2
fi
exit $status
