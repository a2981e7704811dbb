#!/usr/bin/env bash
# Registers the component, checks the registry entries, unregisters it and checks what
# is gone and what stays, then registers it again for the tests that follow.
# Usage: run_registration.sh 64|32 <kxwsdlclient.dll>
set -euo pipefail
bits=$1 dll=$2
clsid='{ECF864D8-A0B0-4882-AF84-7BB37315DF98}'
libid='{17EA7C3A-144F-48A7-9386-95448D8B8BC6}'
view=/reg:$bits
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

query() { wine reg query "$@" "$view" 2>/dev/null | tr -d '\r'; }

# Requires the key's value (default when no name) to be the given text.
expect_value() {
  local key=$1 name=$2 want=$3 out
  if [[ -z $name ]]; then out=$(query "$key" /ve) || true; else out=$(query "$key" /v "$name") || true; fi
  if ! grep -qF "REG_SZ    $want" <<< "$out"; then fail "$key ${name:-(default)}: want '$want', got: $out"; fi
}
expect_key() { query "$1" >/dev/null || fail "missing key $1"; }
expect_no_key() { if query "$1" >/dev/null; then fail "key still present: $1"; fi; }

wine regsvr32 /s "$dll" || fail "regsvr32 failed"
module=$(winepath -w "$dll")
expect_value 'HKCR\ZRWSDLclientobj.ZRWSDLclientobj.1' '' 'ZRWSDLclientobj Class'
expect_value 'HKCR\ZRWSDLclientobj.ZRWSDLclientobj.1\CLSID' '' "$clsid"
expect_value 'HKCR\ZRWSDLclientobj.ZRWSDLclientobj' '' 'ZRWSDLclientobj Class'
expect_value 'HKCR\ZRWSDLclientobj.ZRWSDLclientobj\CurVer' '' 'ZRWSDLclientobj.ZRWSDLclientobj.1'
expect_value "HKCR\\CLSID\\$clsid" '' 'ZRWSDLclientobj Class'
expect_value "HKCR\\CLSID\\$clsid\\ProgID" '' 'ZRWSDLclientobj.ZRWSDLclientobj.1'
expect_value "HKCR\\CLSID\\$clsid\\VersionIndependentProgID" '' 'ZRWSDLclientobj.ZRWSDLclientobj'
expect_key "HKCR\\CLSID\\$clsid\\Programmable"
expect_value "HKCR\\CLSID\\$clsid\\InprocServer32" '' "$module"
expect_value "HKCR\\CLSID\\$clsid\\InprocServer32" ThreadingModel Apartment
expect_no_key "HKCR\\CLSID\\$clsid\\TypeLib"
expect_value "HKCR\\TypeLib\\$libid\\1.0" '' 'kxwsdlclient 1.0 Type Library'

wine regsvr32 /s /u "$dll" || fail "regsvr32 /u failed"
expect_no_key 'HKCR\ZRWSDLclientobj.ZRWSDLclientobj.1'
expect_no_key 'HKCR\ZRWSDLclientobj.ZRWSDLclientobj'
expect_no_key "HKCR\\CLSID\\$clsid"
expect_key 'HKCR\CLSID'
expect_key "HKCR\\TypeLib\\$libid\\1.0"  # the type library registration stays

wine regsvr32 /s "$dll" || fail "second regsvr32 failed"
expect_value "HKCR\\CLSID\\$clsid\\InprocServer32" '' "$module"
if ((failures)); then echo "$failures failures"; exit 1; fi
echo "registration ok"
