# Shared by the benchmark scripts: builds the release programs, installs the
# public measuring tools when missing, and measures one command.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"

need_tools() {
  local missing=()
  command -v hyperfine >/dev/null || missing+=(hyperfine)
  [ -x /usr/bin/time ] || missing+=(time)
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# q WORD: WORD quoted for the shell, for the command strings that hyperfine
# and peak_kib run, so that a path with a blank or a glob stays one word.
q() { printf '%q' "$1"; }

build_release() {
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
}

# median_seconds COMMAND: the median wall time of COMMAND over repeated runs.
median_seconds() {
  local csv
  csv=$(mktemp)
  hyperfine --style none --warmup 2 --min-runs 50 --export-csv "$csv" "$1" >/dev/null
  awk -F, 'NR == 2 { print $4 }' "$csv"
  rm -f "$csv"
}

# peak_kib COMMAND: the largest resident set size COMMAND reached, in KiB,
# whatever its exit status.
peak_kib() {
  { /usr/bin/time -f %M bash -c "exec $1" 2>&1 >/dev/null || true; } | tail -n 1
}

# compare LABEL COMMAND REFERENCE TARGET_RATIO: prints one line of figures;
# a TARGET_RATIO of - shows the ratio for information, with no verdict.
# The command and the reference are measured in turn, three rounds, so that
# a change in the machine's load during the run falls on both; the ratio is
# the median of the three rounds' ratios, each of which is shown.
compare() {
  local label=$1 command=$2 reference=$3 target=$4
  local rounds=() t r peak
  for _ in 1 2 3; do
    t=$(median_seconds "$command")
    r=$(median_seconds "$reference")
    rounds+=("$t $r")
  done
  peak=$(peak_kib "$command")
  # A round whose reference measured as no time at all gives no ratio: it is
  # left out, with a word, rather than shown as infinite.
  printf '%s\n' "${rounds[@]}" | awk -v l="$label" -v p="$peak" -v target="$target" '
    $2 > 0 { n++; t[n] = $1; r[n] = $2; q[n] = $1 / $2; all = all sprintf(" %.2f", q[n]); next }
    { all = all " (left out: reference 0 s)" }
    END {
      if (n == 0) {
        printf "%-34s no ratio: the reference measured 0 s in every round\n", l
        exit
      }
      # the middle round by ratio (of two, the later one that qualifies)
      m = 1
      for (i = 1; i <= n; i++) {
        below = 0; above = 0
        for (j = 1; j <= n; j++) { if (q[j] < q[i]) below++; if (q[j] > q[i]) above++ }
        if (below <= int(n / 2) && above <= int(n / 2)) m = i
      }
      verdict = (target == "-" || q[m] <= target) && p < 8192 ? "ok" : "MISSED"
      printf "%-34s median %8.4f s   reference %8.4f s   ratio %5.2f (rounds:%s; target <= %s)   peak %6.2f MiB (target < 8)  %s\n",
        l, t[m], r[m], q[m], all, target == "-" ? "none" : target, p / 1024, verdict
    }'
}
