#!/usr/bin/env bash
# Stops the Firebird server started by start-firebird.sh, by the pid in its
# pid file: SIGTERM first, SIGKILL after 5 s (Firebird 3.0.11 sometimes
# ignores SIGTERM). Does nothing when no server of ours runs.
#
# Environment: ZOR_FB_STATE_DIR, the same folder start-firebird.sh used
# (default ${TMPDIR:-/tmp}/zelmora-firebird).
set -euo pipefail

FB_SERVER=/usr/sbin/firebird

log() { echo "stop-firebird: $*" >&2; }

STATE_DIR=${ZOR_FB_STATE_DIR:-${TMPDIR:-/tmp}/zelmora-firebird}
PID_FILE=$STATE_DIR/firebird.pid

if [ ! -f "$PID_FILE" ]; then
  log "no pid file in $STATE_DIR: nothing to stop"
  exit 0
fi

if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
  exec sudo --preserve-env=ZOR_FB_STATE_DIR,TMPDIR bash "$0" "$@"
fi

pid=$(cat "$PID_FILE")

# Only signal the process when it still is the Firebird server (the pid may
# have been reused since).
is_ours() {
  [[ $pid =~ ^[0-9]+$ ]] && [ -e "/proc/$pid" ] &&
    [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$FB_SERVER")" ]
}

# Waits up to $1 tenths of a second for the process to end.
wait_gone() {
  local i
  for ((i = 0; i < $1; i++)); do
    is_ours || return 0
    sleep 0.1
  done
  ! is_ours
}

if ! is_ours; then
  log "pid $pid is not a running Firebird server: removing the stale pid file"
  rm -f "$PID_FILE"
  exit 0
fi

kill -TERM "$pid" 2>/dev/null || true
if wait_gone 50; then
  log "server stopped (pid $pid)"
else
  log "server ignored SIGTERM for 5 s: sending SIGKILL (pid $pid)"
  kill -KILL "$pid" 2>/dev/null || true
  if ! wait_gone 50; then
    log "pid $pid still runs after SIGKILL"
    exit 1
  fi
  log "server killed (pid $pid)"
fi
rm -f "$PID_FILE"
