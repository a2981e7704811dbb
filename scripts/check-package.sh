#!/usr/bin/env bash
# Checks the Debian package made by "scripts/build-config.sh build package":
#   - its control fields (name, maintainer, homepage, description, the C library and
#     OpenSSL among the dependencies) and that it holds the tool and its manual page;
#   - unpacked with dpkg -x into a throwaway folder, the tool runs and the page is there;
#   - as root on Debian, installed for real with dpkg -i, run from /usr/bin, removed again
#     with dpkg -r. Skipped when kxwsdl is already installed there (by a package or by
#     hand), which must not be replaced or removed.
#
#   scripts/check-package.sh PACKAGE.deb
set -uo pipefail

# What the installed tool is run with; it must exit 0.
RUN_ARGS=(--version)

[[ $# == 1 && -f $1 ]] || { echo "usage: $0 PACKAGE.deb (one existing file)" >&2; exit 2; }
deb="$1"
failed=0
fail() { echo "check-package: $*" >&2; failed=1; }

echo "check-package: $deb"
for field in Package:kxwsdl Maintainer Homepage Description Depends; do
  value="$(dpkg-deb -f "$deb" "${field%%:*}")"
  [[ -n $value ]] || { fail "no ${field%%:*} field"; continue; }
  [[ $field != *:* || $value == "${field#*:}" ]] || fail "${field%%:*} is '$value'"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libssl3; do
  [[ ",$depends" =~ [,\ ]$lib([\ ,]|$) ]] || fail "Depends ($depends) lacks $lib"
done
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/kxwsdl ./usr/share/man/man1/kxwsdl.1; do
  grep -qE " $path\$" <<<"$contents" || fail "the package lacks $path"
done

root="$(mktemp -d "${TMPDIR:-/tmp}/kxwsdl-package.XXXXXX")"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
if "$root/usr/bin/kxwsdl" "${RUN_ARGS[@]}" >/dev/null; then
  echo "check-package: unpacked kxwsdl ${RUN_ARGS[*]}: exit 0"
else
  fail "unpacked kxwsdl ${RUN_ARGS[*]} failed"
fi
head -n1 "$root/usr/share/man/man1/kxwsdl.1" | grep -q '^\.TH KXWSDL 1' || fail "the packaged page has no .TH KXWSDL 1"

if [[ $(id -u) != 0 || ! -f /etc/debian_version ]]; then
  echo "check-package: not root on Debian: no dpkg -i"
elif dpkg-query -W -f='${db:Status-Status}' kxwsdl 2>/dev/null | grep -qx installed \
     || [[ -e /usr/bin/kxwsdl || -e /usr/share/man/man1/kxwsdl.1 ]]; then
  echo "check-package: kxwsdl is already installed on this machine: no dpkg -i"
elif [[ $failed == 0 ]]; then
  if dpkg -i "$deb"; then
    if /usr/bin/kxwsdl "${RUN_ARGS[@]}" >/dev/null; then
      echo "check-package: installed kxwsdl ${RUN_ARGS[*]}: exit 0"
    else
      fail "installed kxwsdl ${RUN_ARGS[*]} failed"
    fi
    dpkg -r kxwsdl || fail "dpkg -r kxwsdl failed"
    [[ ! -e /usr/bin/kxwsdl ]] || fail "/usr/bin/kxwsdl is still there after dpkg -r"
  else
    fail "dpkg -i failed"
    dpkg -r kxwsdl >/dev/null 2>&1 || true
  fi
fi

[[ $failed == 0 ]] && echo "check-package: ok"
exit $failed
