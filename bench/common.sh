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

build_release() {
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
}

# median_seconds COMMAND: the median wall time of COMMAND over repeated runs.
median_seconds() {
  local csv
  csv=$(mktemp)
  hyperfine --style none --warmup 2 --min-runs 100 --export-csv "$csv" "$1" >/dev/null
  awk -F, 'NR == 2 { print $4 }' "$csv"
  rm -f "$csv"
}

# peak_kib COMMAND: the largest resident set size COMMAND reached, in KiB.
peak_kib() {
  /usr/bin/time -f %M bash -c "exec $1" 2>&1 >/dev/null | tail -n 1
}

# compare LABEL COMMAND REFERENCE TARGET_RATIO: prints one line of figures.
compare() {
  local label=$1 command=$2 reference=$3 target=$4
  local t r peak
  t=$(median_seconds "$command")
  r=$(median_seconds "$reference")
  peak=$(peak_kib "$command")
  awk -v l="$label" -v t="$t" -v r="$r" -v p="$peak" -v target="$target" 'BEGIN {
    ratio = t / r
    printf "%-34s median %8.4f s   reference %8.4f s   ratio %5.2f (target <= %s)   peak %6.2f MiB (target < 8)  %s\n",
      l, t, r, ratio, target, p / 1024, (ratio <= target && p < 8192) ? "ok" : "MISSED"
  }'
}
