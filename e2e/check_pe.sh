#!/usr/bin/env bash
# Checks that built Windows programs carry their hardening, as the PE files
# show it: address-space randomisation with a 64-bit (high-entropy) base and
# the relocations it needs, data execution prevention, a stack protector
# that the code uses, and imports from system DLLs only (so that nothing
# needs to be shipped beside them).
#   check_pe.sh PROGRAM.exe...
set -uo pipefail

objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
system_dlls='^(kernel32|advapi32|msvcrt|ucrtbase|user32|shell32|ntdll|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
fail() {
  echo "$1: $2"
  status=1
}

for program in "$@"; do
  headers=$("$objdump" -p "$program") || { fail "$program" "not a PE file"; continue; }
  grep -qw DYNAMIC_BASE <<<"$headers" || fail "$program" "no address-space randomisation (DYNAMIC_BASE)"
  grep -qw HIGH_ENTROPY_VA <<<"$headers" || fail "$program" "no high-entropy (64-bit) randomisation"
  grep -qw NX_COMPAT <<<"$headers" || fail "$program" "no data execution prevention (NX_COMPAT)"
  "$objdump" -h "$program" | grep -qw '\.reloc' || fail "$program" "no relocations: its base cannot move"
  symbols=$("$objdump" -t "$program")
  grep -q '__stack_chk_fail$' <<<"$symbols" || fail "$program" "no stack protector"
  grep -q 'refptr\.__stack_chk_guard$' <<<"$symbols" || fail "$program" "its code does not use the stack protector"
  while read -r dll; do
    [[ ${dll,,} =~ $system_dlls ]] || fail "$program" "imports $dll, which is not a system DLL"
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
done
exit $status
