#!/usr/bin/env bash
# Runs examples/list_operations.vbs in the script host of the given bitness (the component
# registered beforehand), on its bundled description and on one given by path, and
# requires the operations it lists.
# Usage: run_example.sh 64|32 <examples dir>
set -euo pipefail
bits=$1 examples=$2
if [[ $bits == 64 ]]; then host=(/usr/lib/wine/wine64 cscript); else host=(wine C:/windows/syswow64/cscript.exe); fi
script=$(winepath -w "$examples/list_operations.vbs")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$("${host[@]}" //nologo "$script" | tr -d '\r') || fail "exit status $? without an argument"
echo "$out"
for want in "service StockQuoteService, port StockQuotePort, style rpc" \
            "  GetLastTradePrice  (SOAP action: urn:example:stockquote#GetLastTradePrice)" \
            "      GetLastTradePrice([in] xsd:string tickerSymbol) return xsd:double price" \
            "2 operations"; do
  grep -qxF "$want" <<<"$out" || fail "missing line: $want"
done

# A path as a user types it, and a document that cannot be read: exit status 1.
out=$("${host[@]}" //nologo "$script" "$(winepath -w "$examples/stockquote.wsdl")" | tr -d '\r') ||
  fail "exit status $? with a Windows path"
grep -qxF "2 operations" <<<"$out" || fail "a Windows path: $out"
status=0
out=$("${host[@]}" //nologo "$script" 'C:\no\such\description.wsdl' | tr -d '\r') || status=$?
[[ $status == 1 ]] || fail "a missing description: exit status $status, want 1"
grep -q "^cannot read file://" <<<"$out" || fail "a missing description: $out"
exit $((failures > 0))
