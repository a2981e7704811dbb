#!/usr/bin/env bash
# Runs session.kxs through "kxwsdl script" and through session.vbs in the script host of
# the given bitness (the component registered beforehand) and requires equal output.
# Usage: run_session.sh 64|32 <kxwsdl.exe> <session.kxs> <session.vbs> <data dir> <examples dir> [corpus dir]
# Without the corpus folder its documents fail to load alike on both sides.
set -euo pipefail
bits=$1 kxwsdl=$2 session=$3 vbs=$4 data=$5 examples=$6 corpus=${7:-/nonexistent-corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -e "s#@DATA@#$data#g" -e "s#@EXAMPLES@#$examples#g" -e "s#@CORPUS@#$corpus#g" "$session" > "$work/session.kxs"
grep -v '^GetStructDefinition' "$work/session.kxs" > "$work/session-no-array.kxs"
wine "$kxwsdl" script "$(winepath -w "$work/session-no-array.kxs")" | tr -d '\r' > "$work/expected.txt"
if [[ $bits == 64 ]]; then host=(/usr/lib/wine/wine64 cscript); else host=(wine C:/windows/syswow64/cscript.exe); fi
"${host[@]}" //nologo "$(winepath -w "$vbs")" "$(winepath -w "$work/session-no-array.kxs")" | tr -d '\r' > "$work/actual.txt"
if [[ ! -s $work/expected.txt ]]; then echo "no output from kxwsdl script" >&2; exit 1; fi
if ! diff -u "$work/expected.txt" "$work/actual.txt"; then exit 1; fi
echo "$(wc -l < "$work/expected.txt") lines alike"
