#!/usr/bin/env bash
# shellcheck shell=bash
# A private, headless Wine prefix for running the Windows test programs.
#
# Source this file, then call kx_wine_start before CTest and kx_wine_stop after it:
#
#   . scripts/wine-env.sh
#   kx_wine_start && trap kx_wine_stop EXIT
#   ctest ...
#
# or run one command inside it:   scripts/wine-env.sh run <command> [args...]
# or just open/close it by hand:  scripts/wine-env.sh start | stop
#
# The prefix lives in $KX_BUILD_ROOT/wineprefix (KX_BUILD_ROOT defaults to build/ in the
# repository). It is a win64 prefix, which runs the 32-bit programs too (wow64), so both
# Windows configurations share it; a lock file keeps two runs from using it at once.
#
# Why the ceremony: when CTest starts the first Wine program itself, the Wine server and
# its helper processes (services, the desktop) are started from inside the test and
# inherit CTest's output pipes, so CTest waits for them after every test, or forever.
# Starting a persistent server and the helpers here first, and holding the desktop open
# with a small program (tools/wine/keepalive.c), keeps every test fast.

KX_ROOT="${KX_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
KX_BUILD_ROOT="${KX_BUILD_ROOT:-$KX_ROOT/build}"
case "$KX_BUILD_ROOT" in /*) ;; *) KX_BUILD_ROOT="$KX_ROOT/$KX_BUILD_ROOT" ;; esac

export WINEPREFIX="$KX_BUILD_ROOT/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No display: Wine runs with its null driver, no window ever appears.
unset DISPLAY WAYLAND_DISPLAY

KX_WINE_TOOLS="$KX_BUILD_ROOT/wine-tools"
KX_WINE_LOCK="$KX_BUILD_ROOT/wineprefix.lock"
KX_WINE_RUNNING=0

_kx_wine_log() { echo "wine-env: $*" >&2; }

# Creates the prefix once (about 10 s). Mono and Gecko are not wanted: their installers
# would only try to download and fail without a display.
_kx_wine_create_prefix() {
  if [[ -f "$WINEPREFIX/.kx-ready" ]]; then return 0; fi
  _kx_wine_log "creating prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  if ! WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 wineboot -i </dev/null >/dev/null 2>&1 9>&-; then
    _kx_wine_log "wineboot -i failed"
    return 1
  fi
  timeout 60 wineserver -w 9>&- || true
  touch "$WINEPREFIX/.kx-ready"
}

# The keepalive program, built with the 64-bit cross compiler when missing or stale.
_kx_wine_keepalive() {
  local src="$KX_ROOT/tools/wine/keepalive.c" exe="$KX_WINE_TOOLS/keepalive.exe"
  if [[ ! -f "$exe" || "$src" -nt "$exe" ]]; then
    mkdir -p "$KX_WINE_TOOLS"
    x86_64-w64-mingw32-gcc -O2 -Wall -o "$exe" "$src" || return 1
  fi
  echo "$exe"
}

kx_wine_start() {
  if [[ $KX_WINE_RUNNING == 1 ]]; then return 0; fi
  mkdir -p "$KX_BUILD_ROOT"
  # Held (fd 9) until kx_wine_stop, so a second run waits instead of killing our server.
  exec 9>"$KX_WINE_LOCK"
  if ! flock -n 9; then
    _kx_wine_log "prefix in use by another run; waiting"
    flock 9
  fi
  # A server left over from an interrupted run would not be persistent; start afresh.
  wineserver -k >/dev/null 2>&1 || true
  timeout 60 wineserver -w >/dev/null 2>&1 || true
  _kx_wine_create_prefix || { exec 9>&-; return 1; }

  local keepalive
  keepalive="$(_kx_wine_keepalive)" || { exec 9>&-; return 1; }

  # All output to /dev/null: these processes outlive this shell's commands and must not
  # hold the caller's pipes open, nor the lock (fd 9).
  wineserver -p </dev/null >/dev/null 2>&1 9>&-
  timeout 120 wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
  wine "$keepalive" </dev/null >/dev/null 2>&1 9>&- &
  disown $! 2>/dev/null || true
  KX_WINE_RUNNING=1
}

kx_wine_stop() {
  if [[ $KX_WINE_RUNNING != 1 ]]; then return 0; fi
  wineserver -k >/dev/null 2>&1 || true
  timeout 60 wineserver -w >/dev/null 2>&1 || true
  KX_WINE_RUNNING=0
  exec 9>&-
}

# Executed rather than sourced: start | stop | run <command...>
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  set -euo pipefail
  case "${1:-}" in
    start)
      kx_wine_start
      KX_WINE_RUNNING=0  # leave it running for the caller
      echo "export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all; unset DISPLAY WAYLAND_DISPLAY"
      ;;
    stop)
      wineserver -k >/dev/null 2>&1 || true
      timeout 60 wineserver -w >/dev/null 2>&1 || true
      ;;
    run)
      shift
      kx_wine_start
      trap kx_wine_stop EXIT
      "$@"
      ;;
    *)
      echo "usage: $0 start | stop | run <command> [args...]" >&2
      exit 2
      ;;
  esac
fi
