#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking need, but only the ones
# that are missing, so a machine that already has them starts building at once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-multimedia-dev qtkeychain-qt6-dev
  libicu-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libavcodec-dev libavformat-dev libavutil-dev libswresample-dev
  fonts-liberation2 fontconfig xdg-utils libxcb1-dev xvfb xdotool
  libgles-dev libegl-dev libgles1 libegl-mesa0
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
