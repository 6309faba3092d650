#!/usr/bin/env bash
# Runs a program in a home of its own: HOME, the XDG folders and INKWRIGHT_HOME all lie in a fresh
# temporary folder, removed when the program ends. Every test, corpus replay and fuzz run goes
# through it (CTest runs each test program through it; fuzz/run.sh each fuzz target), so nothing
# they do lands in the home of whoever runs them: the application's settings, Qt's file-dialog
# history, the caches of GStreamer and fontconfig.
#
#   own_home.sh PROGRAM [ARGUMENT...]
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/inkwright-home.XXXXXX") || exit 125
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME=$home
export XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share \
  XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/runtime
export INKWRIGHT_HOME=$home/inkwright
"$@"
