#!/usr/bin/env bash
# Starts the application on a virtual X screen of its own, for trying it by hand or from a script:
#
#   scripts/walk.sh [--size WxH] [--scale F] [--display :N] [--home DIR] [--build DIR] [-- ARGS...]
#
# Defaults: 1366x768, scale 1, display :77, a new home under /tmp, build/bin. It prints the
# display, the home and the process id, and leaves both running; drive the window with xdotool
# (`DISPLAY=:77 xdotool search --name Inkwright`), take a picture with
# `DISPLAY=:77 import -window root shot.png`, and end it with `scripts/walk.sh --stop :77`.
# Installs the X tools it uses when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

size=1366x768
scale=1
display=:77
home=
build=build/bin
args=()

while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --home) home=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --stop)
      pkill -f "Xvfb $2 " 2>/dev/null || true
      exit 0 ;;
    --) shift; args=("$@"); break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

tools=(xvfb xdotool x11-utils imagemagick)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
fi

[ -n "$home" ] || home=$(mktemp -d /tmp/inkwright-walk.XXXXXX)
mkdir -p "$home"
DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale INKWRIGHT_HOME=$home HOME=$home \
  "$build/inkwright" "${args[@]}" >"$home/walk.log" 2>&1 &
echo "display $display  home $home  pid $!  log $home/walk.log"
