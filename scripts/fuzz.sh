#!/usr/bin/env bash
# Runs every libFuzzer target for FUZZ_SECONDS (default 600) each, from its seeds, in the
# sanitizer build. New inputs are kept in build/fuzz/<target>/corpus, crashes in
# build/fuzz/crashes/; a summary with executions, coverage and crashes comes last.
# A crash found here becomes a seed (fuzz/<seeds>/) and a regression test.
#
#   FUZZ_SECONDS=60 FUZZ_TARGETS="references_fuzzer" scripts/fuzz.sh
set -uo pipefail

KX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$KX_ROOT" || exit 1
KX_BUILD_ROOT="${KX_BUILD_ROOT:-$KX_ROOT/build}"
SECONDS_EACH="${FUZZ_SECONDS:-600}"
TARGETS="${FUZZ_TARGETS:-xml_reader_fuzzer generation_fuzzer references_fuzzer http_response_fuzzer}"
WORK="$KX_BUILD_ROOT/fuzz"
CRASHES="$WORK/crashes"
CORPUS_DIR="$KX_ROOT/../shared/corpus"

scripts/build-config.sh build asan || exit 1
mkdir -p "$CRASHES"

seeds_of() {
  case "$1" in
    xml_reader_fuzzer) echo "$KX_ROOT/fuzz/seeds" ;;
    generation_fuzzer) echo "$KX_ROOT/fuzz/generation_seeds" ;;
    references_fuzzer) echo "$KX_ROOT/fuzz/reference_seeds" ;;
    http_response_fuzzer) echo "$KX_ROOT/fuzz/http_response_seeds" ;;
  esac
}

max_len_of() {
  case "$1" in
    references_fuzzer) echo 262144 ;;
    *) echo 65536 ;;
  esac
}

summary=()
status=0
for target in $TARGETS; do
  corpus="$WORK/$target/corpus"
  mkdir -p "$corpus"
  extra=()
  if [[ "$target" == references_fuzzer && -d "$CORPUS_DIR" ]]; then
    python3 scripts/corpus_reference_seeds.py "$CORPUS_DIR" "$WORK/$target/corpus_seeds" >/dev/null
    extra=("$WORK/$target/corpus_seeds")
  fi
  log="$WORK/$target/run.log"
  echo "=== $target: $SECONDS_EACH s (log: $log)"
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
    "$KX_BUILD_ROOT/asan/bin/$target" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=4096 \
    -max_len="$(max_len_of "$target")" -print_final_stats=1 -artifact_prefix="$CRASHES/$target-" \
    "$corpus" "$(seeds_of "$target")" "${extra[@]}" >"$log" 2>&1
  rc=$?
  executions="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}')"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)"
  crashes="$(find "$CRASHES" -name "$target-*" | wc -l)"
  summary+=("$target: ${executions:-?} executions, ${coverage:-no coverage line}, $crashes crash files, exit $rc")
  [[ $rc -eq 0 ]] || status=1
done

echo
echo "=== fuzzing summary ($SECONDS_EACH s per target)"
printf '%s\n' "${summary[@]}"
exit $status
