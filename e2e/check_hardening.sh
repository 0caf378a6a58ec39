#!/usr/bin/env bash
# Checks that built programs carry the release hardening, as the ELF files
# show it: position-independent, full RELRO (read-only after relocation,
# bound at start), and a stack protector.
#   check_hardening.sh [--static] [[--fortified] PROGRAM]...
# --static: every program is also linked statically (no interpreter, no
#   shared libraries).
# --fortified: the program right after it also calls fortified (size-checked)
#   library functions; only a program that makes such calls shows them.
set -uo pipefail

static=false
fortified=false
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
  readelf -hW "$program" | grep -q 'Type:[[:space:]]*DYN' || fail "$program" "not position-independent"
  readelf -lW "$program" | grep -q GNU_RELRO || fail "$program" "no RELRO segment"
  readelf -dW "$program" | grep -q 'BIND_NOW' || fail "$program" "not bound at start (partial RELRO only)"
  symbols=$(readelf -sW "$program")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program" "no stack protector"
  if $fortified && ! grep -Eq '__[a-z]+_chk' <<<"$(grep -v __stack_chk <<<"$symbols")"; then
    fail "$program" "no fortified calls"
  fi
  if $static; then
    readelf -lW "$program" | grep -q INTERP && fail "$program" "has a program interpreter"
    readelf -dW "$program" | grep -q NEEDED && fail "$program" "needs shared libraries"
  fi
  fortified=false
done
exit $status
