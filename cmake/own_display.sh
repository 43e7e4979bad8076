#!/usr/bin/env bash
# Runs a command on an X display of its own: starts a virtual X server on the
# first free display, runs the command with DISPLAY pointing at it, stops the
# server and returns the command's status. Tests that read back what their
# window shows run through this, so that they can run beside each other
# without covering each other's windows.
set -uo pipefail

ready=$(mktemp)
# The server picks a free display itself and writes its number once it
# accepts clients; the screen is the one xvfb-run gives.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$ready"
}
trap stop EXIT

for _ in $(seq 1 200); do
  [ -s "$ready" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own_display.sh: the virtual X server did not start" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$ready" ]; then
  echo "own_display.sh: the virtual X server gave no display in 10 s" >&2
  exit 1
fi

DISPLAY=":$(tr -d '[:space:]' <"$ready")" "$@"
