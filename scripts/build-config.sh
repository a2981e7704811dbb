#!/usr/bin/env bash
# Configures, builds and tests the project in one or more named configurations, each in
# its own directory under build/ (or $KX_BUILD_ROOT). Used by the Makefile.
#
#   scripts/build-config.sh build CONFIG...   configure and build
#   scripts/build-config.sh build --target T CONFIG...
#                                             configure, then build only target T
#                                             (repeatable; e.g. kxwsdl for the demo)
#   scripts/build-config.sh test  CONFIG...   configure, build and run CTest
#
# Configurations:
#   release  native, g++, Release
#   asan     native, clang++, -O1 -g, address + undefined behaviour sanitizers, with the
#            libFuzzer target (its seed inputs run as a test)
#   win64    mingw-w64 cross build for 64-bit Windows, tests under Wine
#   win32    mingw-w64 cross build for 32-bit Windows, tests under Wine (wow64)
#   bench    native, g++, Release, with the benchmarks and without the tests
#   package  the Debian package kxwsdl_VERSION_ARCH.deb of the release configuration,
#            in build/release/package (builds only kxwsdl and its manual page there);
#            "test package" then checks it: its fields and files, the tool unpacked with
#            dpkg -x, and as root on Debian a real dpkg -i, a run and dpkg -r
#   windows-dist  the zip build/windows-dist/kxwsdlclient-VERSION-windows.zip with both COM
#            DLLs (builds only kxwsdlclient in win64 and win32); "test windows-dist" then
#            registers them with the zip's scripts under Wine and runs its example
#
# Every configuration named is run, even after a failure; the exit status is non-zero when
# any of them failed. A summary with the times comes last.
#
# Environment: KX_BUILD_ROOT (default build), KX_JOBS (parallel jobs, default nproc),
# KX_CTEST_TIMEOUT (seconds per test, default 300), KX_CTEST_ARGS (more CTest arguments,
# e.g. "-R Xml").
set -uo pipefail

KX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$KX_ROOT" || exit 1
export KX_ROOT
KX_BUILD_ROOT="${KX_BUILD_ROOT:-build}"
case "$KX_BUILD_ROOT" in /*) ;; *) KX_BUILD_ROOT="$KX_ROOT/$KX_BUILD_ROOT" ;; esac
export KX_BUILD_ROOT
JOBS="${KX_JOBS:-$(nproc)}"
CTEST_TIMEOUT="${KX_CTEST_TIMEOUT:-300}"
read -r -a EXTRA_CTEST_ARGS <<<"${KX_CTEST_ARGS:-}"

usage() {
  echo "usage: $0 build|test [--target T]... CONFIG...   (CONFIG: release asan win64 win32 bench package windows-dist)" >&2
  exit 2
}

[[ $# -ge 2 ]] || usage
action="$1"
shift
case "$action" in build|test) ;; *) usage ;; esac
declare -a TARGETS=()
while [[ $# -ge 2 && $1 == --target ]]; do
  TARGETS+=("$2")
  shift 2
done
[[ $# -ge 1 ]] || usage

log() { printf '\n=== [%s] %s\n' "$1" "$2"; }

# Sets CONFIG_ARGS to the CMake arguments of a configuration; fails for an unknown name.
config_args() {
  case "$1" in
    release)
      CONFIG_ARGS=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
    asan)
      CONFIG_ARGS=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                   "-DCMAKE_C_FLAGS_DEBUG=-O1 -g" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g"
                   -DKX_SANITIZE=address,undefined -DKX_BUILD_FUZZ=ON) ;;
    win64)
      CONFIG_ARGS=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=$KX_ROOT/cmake/mingw-x64.cmake"
                   -DKX_BUILD_COM=ON) ;;
    win32)
      CONFIG_ARGS=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=$KX_ROOT/cmake/mingw-x86.cmake"
                   -DKX_BUILD_COM=ON) ;;
    bench)
      CONFIG_ARGS=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
                   -DKX_BUILD_BENCH=ON -DKX_BUILD_TESTS=OFF) ;;
    package) config_args release ;;
    windows-dist) CONFIG_ARGS=() ;;
    *) return 1 ;;
  esac
}

# The build directory of a configuration: the package is made from the release build.
build_dir() {
  case "$1" in
    package) echo "$KX_BUILD_ROOT/release" ;;
    windows-dist) echo "$KX_BUILD_ROOT/windows-dist" ;;
    *) echo "$KX_BUILD_ROOT/$1" ;;
  esac
}

# Configures and builds a configuration: the targets given with --target, else all (the
# package needs only the tool and its page).
configure_and_build() {
  local config="$1" dir
  if [[ $config == windows-dist ]]; then build_windows_dist; return; fi
  dir="$(build_dir "$1")"
  config_args "$config" || return 1
  local targets=("${TARGETS[@]}")
  if [[ ${#targets[@]} == 0 && $config == package ]]; then targets=(kxwsdl kxwsdl-man); fi
  log "$config" "configure ($dir)"
  cmake -S "$KX_ROOT" -B "$dir" -G Ninja "${CONFIG_ARGS[@]}" || return 1
  log "$config" "build${targets[*]:+ (${targets[*]})}"
  cmake --build "$dir" --parallel "$JOBS" ${targets[@]:+--target "${targets[@]}"} || return 1
  if [[ $config == package ]]; then make_package "$dir" || return 1; fi
}

# Builds the COM DLL of both Windows configurations, then puts the zip together.
build_windows_dist() {
  local -a TARGETS=(kxwsdlclient)
  configure_and_build win64 || return 1
  configure_and_build win32 || return 1
  log windows-dist "zip"
  "$KX_ROOT/scripts/windows-dist.sh" make "$(build_dir windows-dist)"
}

# Writes the Debian package into DIR/package, replacing any earlier one.
make_package() {
  local dir="$1"
  log package "cpack (DEB)"
  rm -rf "$dir/package"
  cpack --config "$dir/CPackConfig.cmake" -G DEB -B "$dir/package" || return 1
  rm -rf "$dir/package/_CPack_Packages"
}

# No produced program or DLL may need the mingw runtime DLLs: they are linked statically.
check_windows_imports() {
  local config="$1" dir="$KX_BUILD_ROOT/$1" objdump f bad=0 found=0
  case "$config" in
    win64) objdump=x86_64-w64-mingw32-objdump ;;
    *) objdump=i686-w64-mingw32-objdump ;;
  esac
  log "$config" "checking imports of the produced .exe/.dll files"
  shopt -s nullglob
  for f in "$dir"/bin/*.exe "$dir"/bin/*.dll; do
    found=1
    if "$objdump" -p "$f" | grep -iE 'DLL Name: *(libgcc|libstdc|libwinpthread|libssp|libatomic|libgomp|libquadmath)'; then
      echo "error: $f depends on a mingw runtime DLL" >&2
      bad=1
    fi
  done
  shopt -u nullglob
  [[ $found == 1 ]] || { echo "error: no .exe/.dll in $dir/bin" >&2; return 1; }
  [[ $bad == 0 ]] && echo "ok: no mingw runtime DLL imports"
  return $bad
}

run_ctest() {
  local config="$1" dir
  dir="$(build_dir "$1")"
  local ctest_cmd=(ctest --test-dir "$dir" --output-on-failure --no-tests=error
                   --timeout "$CTEST_TIMEOUT" --parallel "$JOBS" "${EXTRA_CTEST_ARGS[@]}")
  if [[ $config == package || $config == windows-dist ]]; then log "$config" "check"; else log "$config" "ctest"; fi
  case "$config" in
    asan)
      ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
        "${ctest_cmd[@]}" </dev/null ;;
    win64|win32)
      # In a subshell, so the trap stops this configuration's Wine server whatever happens.
      (
        # shellcheck source=scripts/wine-env.sh
        . "$KX_ROOT/scripts/wine-env.sh"
        trap kx_wine_stop EXIT
        trap 'exit 130' INT TERM
        kx_wine_start || { echo "error: could not start Wine" >&2; exit 1; }
        # Wine now and then fails to start a program under load; a test that fails that
        # way gets a second run. The native configurations run every test once only.
        "${ctest_cmd[@]}" --repeat until-pass:2 </dev/null
      ) ;;
    bench)
      echo "(the bench configuration has no tests)" ;;
    package)
      "$KX_ROOT/scripts/check-package.sh" "$dir"/package/*.deb ;;
    windows-dist)
      "$KX_ROOT/scripts/windows-dist.sh" check "$dir"/kxwsdlclient-*-windows.zip ;;
    *)
      "${ctest_cmd[@]}" </dev/null ;;
  esac
}

declare -a summary=()
failed=0
for config in "$@"; do
  if ! config_args "$config"; then
    echo "unknown configuration: $config" >&2
    usage
  fi
  start=$SECONDS
  status=ok
  if ! configure_and_build "$config"; then
    status="FAILED (build)"
  fi
  build_time=$((SECONDS - start))
  test_time=0
  if [[ $action == test && $status == ok ]]; then
    tstart=$SECONDS
    if [[ $config == win64 || $config == win32 ]] && ! check_windows_imports "$config"; then
      status="FAILED (runtime DLL imports)"
    elif ! run_ctest "$config"; then
      status="FAILED (tests)"
    fi
    test_time=$((SECONDS - tstart))
  fi
  [[ $status == ok ]] || failed=1
  summary+=("$(printf '%-8s %-30s configure+build %4ds   test %4ds' "$config" "$status" "$build_time" "$test_time")")
done

printf '\n=== summary (%s)\n' "$action"
printf '%s\n' "${summary[@]}"
exit $failed
