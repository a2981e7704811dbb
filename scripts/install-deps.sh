#!/usr/bin/env bash
# Makes sure every package the build and the tests need is installed (Debian 12).
#
# Fast and silent when everything is present. Otherwise, as root, it enables the i386
# architecture (for wine32:i386), updates the package lists and installs what is
# missing; as another user it prints the command to run and fails.
#
#   scripts/install-deps.sh            check, install if needed
#   scripts/install-deps.sh --check    check only; exit 1 when something is missing
#   scripts/install-deps.sh --native   only what the native build needs (make build, demo,
#                                      install)
#   scripts/install-deps.sh --package  the native build and dpkg-shlibdeps (make package)
#   scripts/install-deps.sh --format   only what make format needs
#   scripts/install-deps.sh --bench    what the native build needs and what make
#                                      bench-compare measures with: GNU time, xmllint,
#                                      valgrind
set -euo pipefail

check_only=0
native_only=0
package=0
format_only=0
bench=0
for arg in "$@"; do
  case "$arg" in
    --check) check_only=1 ;;
    --native) native_only=1 ;;
    --package) native_only=1; package=1 ;;
    --format) format_only=1 ;;
    --bench) bench=1 ;;
    *) echo "usage: $0 [--check] [--native] [--package] [--format] [--bench]" >&2; exit 2 ;;
  esac
done

# Native toolchain and libraries.
# libssl-dev: the TLS session off Windows; openssl (the command) makes the certificates
# of the loopback TLS test server. dpkg-dev: dpkg-shlibdeps finds the Debian package's
# dependencies; groff-base: the manual page is checked with groff; python3-jsonschema:
# the JSON of `kxwsdl inspect` is checked against its schema.
packages=(
  g++ make cmake ninja-build python3 git libssl-dev openssl
  clang libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
  dpkg-dev groff-base python3-jsonschema
)
native_commands=(g++ make cmake ninja python3 openssl)
# Windows cross build and Wine. The -posix compilers are pulled in by mingw-w64; they are
# listed so that a partial install is noticed. wine32:i386 runs the 32-bit tests. Wine's
# TLS (Schannel) works through the host's GnuTLS, of each bitness; it is only a
# recommendation of the Wine packages, so it is named here.
packages+=(
  mingw-w64 mingw-w64-tools
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 wine32:i386 libwine-dev
  libgnutls30 libgnutls30:i386
)

# Commands that must be found once the packages are in place.
commands=(
  g++ clang clang++ make cmake ninja python3 git objdump openssl dpkg-shlibdeps groff
  x86_64-w64-mingw32-g++-posix i686-w64-mingw32-g++-posix
  x86_64-w64-mingw32-gcc-posix i686-w64-mingw32-gcc-posix
  x86_64-w64-mingw32-windres i686-w64-mingw32-windres x86_64-w64-mingw32-objdump
  i686-w64-mingw32-objdump x86_64-w64-mingw32-widl i686-w64-mingw32-widl
  wine wineserver wineboot
)

if [[ $native_only == 1 ]]; then
  packages=(g++ make cmake ninja-build python3 libssl-dev openssl libcli11-dev nlohmann-json3-dev googletest)
  commands=("${native_commands[@]}")
  if [[ $package == 1 ]]; then
    packages+=(dpkg-dev)
    commands+=(dpkg-shlibdeps)
  fi
fi
if [[ $bench == 1 ]]; then
  packages=(g++ make cmake ninja-build python3 libssl-dev libcli11-dev nlohmann-json3-dev googletest
            time libxml2-utils valgrind)
  commands=("${native_commands[@]}" xmllint valgrind)
  native_only=1
fi
if [[ $format_only == 1 ]]; then
  packages=(clang-format git)
  commands=(clang-format git)
  native_only=1
fi

missing=()
# One dpkg-query call for all packages; "installed" in the status field is what counts
# (a removed package whose configuration files remain is still known to dpkg).
status="$(dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)"
native_arch="$(dpkg --print-architecture)"
for p in "${packages[@]}"; do
  name="${p%%:*}"
  if [[ "$p" == *:* ]]; then
    want=("${name}:${p#*:}")
  else
    want=("${name}:${native_arch}" "${name}:all")
  fi
  found=0
  for w in "${want[@]}"; do
    if grep -qxF "$w installed" <<<"$status"; then found=1; break; fi
  done
  [[ $found == 1 ]] || missing+=("$p")
done

missing_commands() {
  local c out=()
  for c in "${commands[@]}"; do
    command -v "$c" >/dev/null 2>&1 || out+=("$c")
  done
  if [[ $format_only == 0 ]]; then
    [[ -f /usr/include/CLI/CLI.hpp ]] || out+=("/usr/include/CLI/CLI.hpp")
    [[ -f /usr/include/nlohmann/json.hpp ]] || out+=("/usr/include/nlohmann/json.hpp")
    [[ -d /usr/src/googletest/googletest ]] || out+=("/usr/src/googletest")
  fi
  if [[ $bench == 1 ]]; then
    # "time" alone names the shell's keyword; the measurements need the program.
    [[ -x /usr/bin/time ]] || out+=("/usr/bin/time")
  fi
  if [[ $native_only == 0 ]]; then
    # The 32-bit Wine loader comes from wine32:i386; without it 32-bit programs cannot run.
    [[ -x /usr/lib/wine/wine ]] || out+=("/usr/lib/wine/wine")
  fi
  echo "${out[*]:-}"
}

if [[ ${#missing[@]} == 0 ]]; then
  mc="$(missing_commands)"
  if [[ -z "$mc" ]]; then
    exit 0
  fi
  echo "install-deps: packages are installed but these are not found: $mc" >&2
  exit 1
fi

echo "install-deps: missing packages: ${missing[*]}" >&2
need_i386=0
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

install_cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $need_i386 == 1 ]]; then install_cmd="dpkg --add-architecture i386 && $install_cmd"; fi

if [[ $check_only == 1 ]]; then
  echo "install-deps: to install them, run as root:" >&2
  echo "  $install_cmd" >&2
  exit 1
fi
if [[ $(id -u) != 0 ]]; then
  echo "install-deps: not root; run this as root (or with sudo):" >&2
  echo "  $install_cmd" >&2
  exit 1
fi

if [[ $need_i386 == 1 ]]; then dpkg --add-architecture i386; fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"

mc="$(missing_commands)"
if [[ -n "$mc" ]]; then
  echo "install-deps: still not found after installing: $mc" >&2
  exit 1
fi
echo "install-deps: done" >&2
