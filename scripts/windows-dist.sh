#!/usr/bin/env bash
# The Windows hand-off: a zip with both COM DLLs, their registration scripts and the
# example script, and the check that it works as a user would use it.
#
#   scripts/windows-dist.sh make OUT_DIR   writes OUT_DIR/kxwsdlclient-VERSION-windows.zip
#                                          from build/win64 and build/win32 (built before)
#   scripts/windows-dist.sh check ZIP      unpacks the zip, registers both DLLs with its
#                                          own scripts under Wine, runs its example in the
#                                          64-bit and in the 32-bit script host, checks the
#                                          registry points into the unpacked folder, and
#                                          unregisters both again
#
# Environment: KX_BUILD_ROOT (default build), as for scripts/build-config.sh.
set -euo pipefail

KX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KX_BUILD_ROOT="${KX_BUILD_ROOT:-$KX_ROOT/build}"
case "$KX_BUILD_ROOT" in /*) ;; *) KX_BUILD_ROOT="$KX_ROOT/$KX_BUILD_ROOT" ;; esac

usage() {
  echo "usage: $0 make OUT_DIR | check ZIP" >&2
  exit 2
}

project_version() {
  sed -n 's/^project(kxwsdlclient VERSION \([0-9.]*\).*/\1/p' "$KX_ROOT/CMakeLists.txt"
}

make_zip() {
  local out="$1" version name stage dll
  version="$(project_version)"
  [[ -n $version ]] || { echo "error: no project version in CMakeLists.txt" >&2; return 1; }
  name="kxwsdlclient-$version-windows"
  stage="$(mktemp -d)"
  trap 'rm -rf "$stage"' RETURN
  mkdir -p "$stage/$name/x64" "$stage/$name/x86" "$stage/$name/examples"
  for pair in win64:x64 win32:x86; do
    dll="$KX_BUILD_ROOT/${pair%%:*}/bin/kxwsdlclient.dll"
    [[ -f $dll ]] || { echo "error: $dll is missing: build the ${pair%%:*} configuration first" >&2; return 1; }
    cp "$dll" "$stage/$name/${pair##*:}/"
  done
  cp "$KX_ROOT/packaging/windows/register-x64.cmd" "$KX_ROOT/packaging/windows/register-x86.cmd" "$stage/$name/"
  sed "s/@VERSION@/$version/" "$KX_ROOT/packaging/windows/README.txt" > "$stage/$name/README.txt"
  # Notepad of older Windows shows bare LF files as one line.
  sed 's/\r*$/\r/' "$KX_ROOT/LICENSE" > "$stage/$name/LICENSE.txt"
  cp "$KX_ROOT/examples/list_operations.vbs" "$KX_ROOT/examples/stockquote.wsdl" "$stage/$name/examples/"
  mkdir -p "$out"
  out="$(cd "$out" && pwd)"
  rm -f "$out/$name.zip"
  (cd "$stage" && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
  echo "$out/$name.zip"
}

# Runs the unpacked distribution as its README tells a user, under the project's Wine prefix.
check_zip() {
  local zip
  zip="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  [[ -f $zip ]] || { echo "error: no such zip: $1" >&2; return 1; }
  local work
  work="$(mktemp -d)"
  (
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    cmake -E tar xf "$zip"
    local dir
    dir="$(echo "$work"/kxwsdlclient-*-windows)"
    for f in x64/kxwsdlclient.dll x86/kxwsdlclient.dll register-x64.cmd register-x86.cmd README.txt LICENSE.txt \
             examples/list_operations.vbs examples/stockquote.wsdl; do
      [[ -f $dir/$f ]] || { echo "FAIL: $f missing from the zip" >&2; exit 1; }
    done
    # shellcheck source=scripts/wine-env.sh
    . "$KX_ROOT/scripts/wine-env.sh"
    trap 'kx_wine_stop; rm -rf "$work"' EXIT
    kx_wine_start || { echo "error: could not start Wine" >&2; exit 1; }
    local failures=0 clsid='{ECF864D8-A0B0-4882-AF84-7BB37315DF98}'
    fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
    # The x64 script from the 64-bit command prompt, the x86 one from the 32-bit prompt.
    /usr/lib/wine/wine64 cmd /c "$(winepath -w "$dir/register-x64.cmd")" | tr -d '\r' || fail "register-x64.cmd"
    wine cmd /c "$(winepath -w "$dir/register-x86.cmd")" | tr -d '\r' || fail "register-x86.cmd"
    for bits in 64 32; do
      local arch=x64
      [[ $bits == 32 ]] && arch=x86
      local module
      module="$(winepath -w "$dir/$arch/kxwsdlclient.dll")"
      wine reg query "HKCR\\CLSID\\$clsid\\InprocServer32" /ve /reg:$bits 2>/dev/null | tr -d '\r' |
        grep -qF "$module" || fail "the $bits-bit registration does not name $module"
    done
    local out
    out="$(/usr/lib/wine/wine64 cscript //nologo "$(winepath -w "$dir/examples/list_operations.vbs")" | tr -d '\r')" ||
      fail "the example in the 64-bit script host exited with $?"
    echo "$out"
    grep -qx "2 operations" <<<"$out" || fail "the 64-bit script host did not list the 2 operations"
    out="$(wine C:/windows/syswow64/cscript.exe //nologo "$(winepath -w "$dir/examples/list_operations.vbs")" | tr -d '\r')" ||
      fail "the example in the 32-bit script host exited with $?"
    grep -qx "2 operations" <<<"$out" || fail "the 32-bit script host did not list the 2 operations"
    /usr/lib/wine/wine64 cmd /c "$(winepath -w "$dir/register-x64.cmd")" /u | tr -d '\r' || fail "register-x64.cmd /u"
    wine cmd /c "$(winepath -w "$dir/register-x86.cmd")" /u | tr -d '\r' || fail "register-x86.cmd /u"
    if wine reg query "HKCR\\CLSID\\$clsid" /reg:64 >/dev/null 2>&1; then fail "still registered after /u"; fi
    [[ $failures == 0 ]] && echo "ok: the zip registers, runs its example in both script hosts and unregisters"
    exit $((failures > 0))
  )
}

[[ $# == 2 ]] || usage
case "$1" in
  make) make_zip "$2" ;;
  check) check_zip "$2" ;;
  *) usage ;;
esac
