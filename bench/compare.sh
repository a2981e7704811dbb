#!/usr/bin/env bash
# How kxwsdl compares with xmllint, which only parses, on synthetic descriptions of three
# sizes, each twice the one before: wall time, peak memory, the ratio to xmllint and how
# each tool scales from one size to the next; then, under valgrind, instruction counts on
# a smaller description (instruction counts do not depend on the machine's load).
#
#   bench/compare.sh              build the release kxwsdl (incrementally), then measure
#   bench/compare.sh --no-build   measure the kxwsdl already in build/release/bin
#
# The descriptions come from ../shared/tools/gen_bench_wsdl.py and are kept under
# build/bench/ for the next run. Nothing here touches the network: kxwsdl reads local
# files, with proxy settings of its own that point at a closed local port, and xmllint
# runs with --nonet.
#
# Every run's numbers stay in build/bench/compare-results.tsv and
# compare-instructions.tsv; bench/compare_table.py prints the tables from them.
#
# Environment: KX_BUILD_ROOT (default build), KX_COMPARE_RUNS (runs per tool and size,
# default 5).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BUILD_ROOT="${KX_BUILD_ROOT:-build}"
case "$BUILD_ROOT" in /*) ;; *) BUILD_ROOT="$ROOT/$BUILD_ROOT" ;; esac
KXWSDL="$BUILD_ROOT/release/bin/kxwsdl"
CACHE="$BUILD_ROOT/bench"
GENERATOR="$ROOT/../shared/tools/gen_bench_wsdl.py"
RUNS="${KX_COMPARE_RUNS:-5}"
GNU_TIME=/usr/bin/time

# Operations and types of the measured sizes (each twice the one before; 20 fields per
# type), and of the description for the instruction counts (about 2.3 MB).
SIZES=("1000 3000" "2000 6000" "4000 12000")
COUNT_SIZE="400 1200"
FIELDS=20

say() { printf 'compare: %s\n' "$*" >&2; }

build=1
for arg in "$@"; do
  case "$arg" in
    --no-build) build=0 ;;
    *) echo "usage: $0 [--no-build]" >&2; exit 2 ;;
  esac
done

if [[ ! -f "$GENERATOR" ]]; then
  say "the description generator $GENERATOR is absent; nothing to compare"
  exit 0
fi
for tool in python3 xmllint; do
  command -v "$tool" >/dev/null || { say "$tool is missing (scripts/install-deps.sh --bench)"; exit 1; }
done
[[ -x $GNU_TIME ]] || { say "$GNU_TIME (GNU time) is missing (scripts/install-deps.sh --bench)"; exit 1; }

mkdir -p "$CACHE"
if [[ $build == 1 ]]; then
  say "building the release kxwsdl (log: $CACHE/compare-build.log)"
  if ! KX_BUILD_ROOT="$BUILD_ROOT" scripts/build-config.sh build release >"$CACHE/compare-build.log" 2>&1; then
    tail -n 30 "$CACHE/compare-build.log" >&2
    say "the build failed"
    exit 1
  fi
fi
[[ -x $KXWSDL ]] || { say "$KXWSDL is missing; run without --no-build"; exit 1; }

# Proxy settings that would send any fetch to a closed port on this machine.
export KXWSDL_REGISTRY="$CACHE/registry"
proxy_key="$KXWSDL_REGISTRY/Software/Karvell/Lumaforge/11.5/ProxyServer"
mkdir -p "$proxy_key"
printf 'YES' >"$proxy_key/UseProxy"
printf '127.0.0.1' >"$proxy_key/Host"
printf '1' >"$proxy_key/Port"
unset XML_CATALOG_FILES

# The cached description of one size; made when absent (through a temporary name, so an
# interrupted run leaves no half a description behind).
description() {
  local ops="$1" types="$2" file="$CACHE/compare-$1x$2.wsdl"
  if [[ ! -f $file ]]; then
    say "generating $file"
    python3 "$GENERATOR" "$ops" "$types" "$FIELDS" "$file.tmp" >/dev/null
    mv "$file.tmp" "$file"
  fi
  printf '%s' "$file"
}

TOOLS=("generate --stdout" "generate --out" "inspect" "xmllint --noout")

# Sets COMMAND to the command line of one tool on one file. A --out run gets a fresh
# empty folder, made here so that making it is not measured.
command_for() {
  local tool="$1" file="$2"
  case "$tool" in
    "generate --stdout") COMMAND=("$KXWSDL" generate --stdout "$file") ;;
    "generate --out") COMMAND=("$KXWSDL" generate "$file" --out "$(mktemp -d "$CACHE/out.XXXXXX")") ;;
    inspect) COMMAND=("$KXWSDL" inspect "$file") ;;
    "xmllint --noout") COMMAND=(xmllint --noout --nonet "$file") ;;
  esac
}

# Microseconds since the epoch, from the shell's own clock.
now_us() { local t=$EPOCHREALTIME; printf '%s' "${t//[.,]/}"; }

# Runs COMMAND once with its output thrown away and sets WALL (seconds), MAXRSS (KiB)
# and ELAPSED. GNU time gives the peak memory and its elapsed seconds (%e, in steps of
# 10 ms); WALL comes from the shell's microsecond clock around the same run, since 10 ms
# steps are a large part of the shortest runs. Both include starting the process.
measure() {
  local stats="$CACHE/compare-time.txt" start end
  start=$(now_us)
  if ! "$GNU_TIME" -q -f '%e %M' -o "$stats" "${COMMAND[@]}" >/dev/null 2>"$CACHE/compare-stderr.txt"; then
    say "failed: ${COMMAND[*]}"
    cat "$CACHE/compare-stderr.txt" >&2
    exit 1
  fi
  end=$(now_us)
  read -r ELAPSED MAXRSS <"$stats"
  WALL=$(printf '%d.%06d' $(((end - start) / 1000000)) $(((end - start) % 1000000)))
}

results="$CACHE/compare-results.tsv"
printf 'size\tbytes\ttool\trun\twall\tmaxrss_kib\telapsed\n' >"$results"
for size in "${SIZES[@]}"; do
  read -r ops types <<<"$size"
  file="$(description "$ops" "$types")"
  bytes=$(stat -c %s "$file")
  say "measuring $ops/$types ($bytes bytes), $RUNS runs of each tool, interleaved"
  for ((run = 1; run <= RUNS; run++)); do
    for tool in "${TOOLS[@]}"; do
      command_for "$tool" "$file"
      measure
      if [[ $tool == "generate --out" ]]; then rm -rf "${COMMAND[-1]}"; fi
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$ops/$types" "$bytes" "$tool" "$run" "$WALL" "$MAXRSS" "$ELAPSED" \
        >>"$results"
    done
  done
done

counts="$CACHE/compare-instructions.tsv"
printf 'size\tbytes\ttool\tinstructions\n' >"$counts"
if command -v valgrind >/dev/null; then
  read -r ops types <<<"$COUNT_SIZE"
  file="$(description "$ops" "$types")"
  bytes=$(stat -c %s "$file")
  for tool in "generate --stdout" inspect "xmllint --noout"; do
    say "counting instructions of $tool on $ops/$types under callgrind"
    command_for "$tool" "$file"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "${COMMAND[@]}" >/dev/null 2>"$CACHE/compare-callgrind.txt" || {
      say "$tool failed under valgrind:"
      tail -n 20 "$CACHE/compare-callgrind.txt" >&2
      exit 1
    }
    collected="$(sed -n 's/^==[0-9]*== Collected : *\([0-9]*\).*/\1/p' "$CACHE/compare-callgrind.txt")"
    printf '%s\t%s\t%s\t%s\n' "$ops/$types" "$bytes" "$tool" "$collected" >>"$counts"
  done
else
  say "valgrind is absent: no instruction counts (scripts/install-deps.sh --bench installs it)"
fi

python3 "$ROOT/bench/compare_table.py" "$results" "$counts"
