#!/usr/bin/env bash
# The library exports exactly the four entry points, undecorated, and imports no mingw
# runtime library. Usage: check_exports.sh <objdump> <kxwsdlclient.dll>
set -euo pipefail
objdump=$1 dll=$2
dump=$("$objdump" -p "$dll")
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$dump" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)
want=$'DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer'
if [[ $exports != "$want" ]]; then
  echo "unexpected exports:"; echo "$exports"; exit 1
fi
if grep -iE 'DLL Name: (libgcc|libstdc|libwinpthread)' <<< "$dump"; then
  echo "mingw runtime library imported"; exit 1
fi
echo "exports ok"
