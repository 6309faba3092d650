#!/usr/bin/env bash
# Runs a command (`make test` runs the whole suite this way) with HOME an empty folder and the XDG
# folders unset, so that they fall inside it too, and fails when anything has appeared there
# afterwards: the proof that no test, corpus replay or helper they start writes into the home of
# whoever runs the suite. Prints what appeared; says nothing when the home stayed empty.
#
#   in_fresh_home.sh COMMAND [ARGUMENT...]
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/inkwright-fresh-home.XXXXXX") || exit 125
trap 'rm -rf "$home"' EXIT
HOME=$home env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u INKWRIGHT_HOME "$@"
status=$?
left=$(cd "$home" && find . -mindepth 1 | sort)
if [ -n "$left" ]; then
  echo "The suite wrote into the home of whoever runs it (HOME=$home):" >&2
  echo "$left" | head -20 >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
