#!/usr/bin/env bash
# check_hardening_test.sh CHECK CXX: the hardening check refuses a program
# built without each of the release flags, with its word for that flag,
# and passes one built with them all. Each row builds one small program
# with the release flags and the row's own after them (a later flag wins),
# runs CHECK on it with the row's options and compares the whole output.
set -uo pipefail
check=$1
cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

cat >"$work/program.cc" <<'EOF'
#include <cstdio>
int main(int argc, char** argv) {
  char name[64];
  std::snprintf(name, sizeof name, "%s", argv[0]);
  std::printf("%s %d\n", name, argc);
}
EOF
release=(-O2 -fPIE -pie -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro,-z,now)

# name | the row's flags | the check's options | what the check says
rows=(
  "hardened||--fortified|"
  "static|-static-pie|--static --fortified|"
  "no-pie|-fno-PIE -no-pie||not position-independent"
  "no-relro|-Wl,-z,norelro||no RELRO segment"
  "lazy|-Wl,-z,lazy||not bound at start (partial RELRO only)"
  "no-protector|-fno-stack-protector||no stack protector"
  "unfortified|-U_FORTIFY_SOURCE|--fortified|no fortified calls"
  "dynamic||--static|has a program interpreter;needs shared libraries"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name flags options says <<<"$row"
  program=$work/$name
  read -ra extra <<<"$flags"
  if ! "$cxx" "${release[@]}" "${extra[@]}" "$work/program.cc" -o "$program" 2>"$work/errors"; then
    cat "$work/errors"
    echo "FAIL: $name: cannot build with $flags"
    status=1
    continue
  fi
  expected=""
  if [ -n "$says" ]; then
    IFS=';' read -ra lines <<<"$says"
    for line in "${lines[@]}"; do expected+="$program: $line"$'\n'; done
  fi
  read -ra given <<<"$options"
  got=$("$check" "${given[@]}" "$program"; echo "status $?")
  want="${expected}status $([ -n "$says" ] && echo 1 || echo 0)"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: got"$'\n'"$got"$'\n'"expected"$'\n'"$want"
    status=1
  fi
done

# A file that is no program, and no program at all.
echo text >"$work/text"
got=$("$check" "$work/text" 2>/dev/null; echo "status $?")
[ "$got" = "$work/text: not an ELF file readelf can read"$'\n'"status 1" ] || { echo "FAIL: text file: $got"; status=1; }
got=$("$check" --static; echo "status $?")
[ "$got" = "check_hardening.sh: no program named"$'\n'"status 2" ] || { echo "FAIL: no program: $got"; status=1; }

[ "$status" = 0 ] && echo "hardening check: each missing flag named, ${#rows[@]} programs"
exit $status
