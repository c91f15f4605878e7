#!/usr/bin/env bash
# Starts a Firebird 3 server on 127.0.0.1:3050 for the tests, without an init
# system, and prepares the application's server user and a folder for test
# databases. Prints the test environment as "export VAR=value" lines on
# stdout (everything else goes to stderr), so a caller can
#   eval "$(scripts/start-firebird.sh)"
#
# Environment (all optional):
#   ZOR_FB_USER             application user created on the server (default ZODGNI)
#   ZOR_FB_PASSWORD         its password (default quillstep)
#   ZOR_FB_HOST             host the tests connect to (default 127.0.0.1)
#   ZOR_FB_STATE_DIR        pid file, server output and the administration
#                           database (default ${TMPDIR:-/tmp}/zelmora-firebird)
#   ZOR_FB_DIR              folder for test databases (default $ZOR_FB_STATE_DIR/bancos)
#   ZOR_FB_SYSDBA_PASSWORD  SYSDBA password (default: the one Debian stored in
#                           /etc/firebird/3.0/SYSDBA.password at installation)
#
# Exit status: 0 server ready, 2 Firebird not installed, 1 any other failure.
# Running it again while the server runs only re-checks the user and folders.
set -euo pipefail

FB_SERVER=/usr/sbin/firebird
FB_CONF=/etc/firebird/3.0/firebird.conf
FB_SYSDBA_FILE=/etc/firebird/3.0/SYSDBA.password
FB_RUN=/run/firebird3.0
FB_LOCK=/tmp/firebird
FB_PORT=3050

log() { echo "start-firebird: $*" >&2; }

# Everything below needs root: re-run through sudo when possible.
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo --preserve-env=ZOR_FB_USER,ZOR_FB_PASSWORD,ZOR_FB_HOST,ZOR_FB_STATE_DIR,ZOR_FB_DIR,ZOR_FB_SYSDBA_PASSWORD,TMPDIR \
      bash "$0" "$@"
  fi
  log "must run as root (or with sudo available)"
  exit 1
fi

APP_USER=${ZOR_FB_USER:-ZODGNI}
APP_PASSWORD=${ZOR_FB_PASSWORD:-quillstep}
HOST=${ZOR_FB_HOST:-127.0.0.1}
STATE_DIR=${ZOR_FB_STATE_DIR:-${TMPDIR:-/tmp}/zelmora-firebird}
DB_DIR=${ZOR_FB_DIR:-$STATE_DIR/bancos}
# The server resolves database paths itself: hand it absolute ones.
STATE_DIR=$(realpath -m "$STATE_DIR")
DB_DIR=$(realpath -m "$DB_DIR")
ADMIN_DIR=$STATE_DIR/sistema
ADMIN_DB=$ADMIN_DIR/administracao.fdb
PID_FILE=$STATE_DIR/firebird.pid
OUT_FILE=$STATE_DIR/firebird.out

if [ ! -x "$FB_SERVER" ] || ! command -v isql-fb >/dev/null 2>&1 || ! id firebird >/dev/null 2>&1; then
  log "Firebird 3 is not installed (run: ZELMORA_WITH_FIREBIRD=1 scripts/install-deps.sh)"
  exit 2
fi

# The user name goes into SQL as an identifier: allow plain names only.
if ! [[ $APP_USER =~ ^[A-Za-z][A-Za-z0-9_]*$ ]]; then
  log "ZOR_FB_USER must be a plain identifier (letters, digits, _): '$APP_USER'"
  exit 1
fi
sql_text() { printf "'%s'" "${1//\'/\'\'}"; }

# True when something accepts connections on the Firebird port.
port_open() { timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$FB_PORT" 2>/dev/null; }

# True when the pid belongs to a running Firebird server.
is_firebird_pid() {
  local pid=$1
  [[ $pid =~ ^[0-9]+$ ]] && [ -e "/proc/$pid" ] &&
    [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$FB_SERVER")" ]
}

# Runs a command as the firebird user.
as_firebird() { setpriv --reuid=firebird --regid=firebird --init-groups "$@"; }

# Creates a folder owned by firebird and checks the server can really write
# there (every parent must be searchable by the firebird user).
firebird_folder() {
  local dir=$1
  mkdir -p "$dir"
  chown firebird:firebird "$dir"
  chmod 0770 "$dir"
  if ! as_firebird test -w "$dir" -a -x "$dir"; then
    log "the firebird user cannot write to $dir (check the permissions of its parent folders)"
    return 1
  fi
}

# The server must listen on the IPv4 loopback only (Debian ships "localhost").
set_bind_address() {
  local line="RemoteBindAddress = 127.0.0.1"
  if grep -Eq '^[[:space:]]*RemoteBindAddress[[:space:]]*=' "$FB_CONF"; then
    if ! grep -Eq '^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*127\.0\.0\.1[[:space:]]*$' "$FB_CONF"; then
      sed -i -E "s/^[[:space:]]*RemoteBindAddress[[:space:]]*=.*/$line/" "$FB_CONF"
    fi
  else
    printf '\n%s\n' "$line" >>"$FB_CONF"
  fi
}

start_server() {
  # /run is empty after a reboot; the lock folder may be left by a root process.
  install -d -o firebird -g firebird -m 0770 "$FB_RUN"
  if [ -d "$FB_LOCK" ]; then chown -R firebird:firebird "$FB_LOCK"; fi
  : >"$OUT_FILE"
  # As root the server would create root-owned database files: run it as firebird.
  setsid setpriv --reuid=firebird --regid=firebird --init-groups "$FB_SERVER" \
    </dev/null >>"$OUT_FILE" 2>&1 &
  local pid=$!
  echo "$pid" >"$PID_FILE"
  local _
  for _ in $(seq 1 300); do
    if port_open; then
      log "server started (pid $pid)"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      log "the server stopped right after starting; its output:"
      cat "$OUT_FILE" >&2 || true
      rm -f "$PID_FILE"
      return 1
    fi
    sleep 0.05
  done
  log "the server did not open port $FB_PORT within 15 s; stopping it"
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$PID_FILE"
  return 1
}

sysdba_password() {
  if [ -n "${ZOR_FB_SYSDBA_PASSWORD:-}" ]; then
    printf '%s' "$ZOR_FB_SYSDBA_PASSWORD"
  elif [ -r "$FB_SYSDBA_FILE" ]; then
    # The file is a shell fragment (ISC_USER=..., ISC_PASSWORD=...); read it in a subshell.
    (
      ISC_PASSWORD=""
      # shellcheck disable=SC1090
      . "$FB_SYSDBA_FILE"
      printf '%s' "$ISC_PASSWORD"
    )
  else
    printf '%s' masterkey
  fi
}

# Runs SQL from stdin with isql-fb as SYSDBA; credentials go through the
# environment so they never show in the process list.
isql_sysdba() {
  ISC_USER=SYSDBA ISC_PASSWORD=$SYSDBA_PASSWORD isql-fb -q -bail "$@"
}

# Creates (or updates) the application user and lets it create databases.
# User management needs a connection to some database: a small
# administration database of our own serves that purpose.
prepare_user() {
  local out
  if [ ! -f "$ADMIN_DB" ] || ! out=$(echo "SELECT 1 FROM RDB\$DATABASE;" | isql_sysdba "127.0.0.1:$ADMIN_DB" 2>&1); then
    rm -f "$ADMIN_DB"
    if ! out=$(echo "CREATE DATABASE $(sql_text "127.0.0.1:$ADMIN_DB");" | isql_sysdba 2>&1); then
      log "cannot create the administration database as SYSDBA:"
      echo "$out" >&2
      log "the SYSDBA password comes from $FB_SYSDBA_FILE or ZOR_FB_SYSDBA_PASSWORD"
      return 1
    fi
  fi
  if ! out=$(isql_sysdba "127.0.0.1:$ADMIN_DB" 2>&1 <<EOF
CREATE OR ALTER USER $APP_USER PASSWORD $(sql_text "$APP_PASSWORD");
GRANT CREATE DATABASE TO USER $APP_USER;
COMMIT;
EOF
  ); then
    log "cannot create the user $APP_USER:"
    echo "$out" >&2
    return 1
  fi
  # The user must be able to log in with the given password.
  if ! out=$(echo "SELECT CURRENT_USER FROM RDB\$DATABASE;" |
    ISC_USER=$APP_USER ISC_PASSWORD=$APP_PASSWORD isql-fb -q -bail "127.0.0.1:$ADMIN_DB" 2>&1); then
    log "the user $APP_USER cannot log in:"
    echo "$out" >&2
    return 1
  fi
}

mkdir -p "$STATE_DIR"
set_bind_address

if [ -f "$PID_FILE" ] && is_firebird_pid "$(cat "$PID_FILE")" && port_open; then
  log "server already running (pid $(cat "$PID_FILE"))"
else
  if [ -f "$PID_FILE" ] && is_firebird_pid "$(cat "$PID_FILE")"; then
    # Ours but not listening: a hung start; replace it.
    log "server pid $(cat "$PID_FILE") does not answer on port $FB_PORT: killing it"
    kill -KILL "$(cat "$PID_FILE")" 2>/dev/null || true
    sleep 0.5
  fi
  rm -f "$PID_FILE"
  if port_open; then
    # Started by someone else (an init script, another state folder): use it,
    # but leave stopping it to whoever started it.
    log "port $FB_PORT is already open by a server this script did not start; using it"
  else
    start_server
  fi
fi

SYSDBA_PASSWORD=$(sysdba_password)
firebird_folder "$ADMIN_DIR"
firebird_folder "$DB_DIR"
prepare_user
log "user $APP_USER ready; test databases in $DB_DIR"

printf 'export ZOR_FB_DIR=%q\n' "$DB_DIR"
printf 'export ZOR_FB_HOST=%q\n' "$HOST"
printf 'export ZOR_FB_USER=%q\n' "$APP_USER"
printf 'export ZOR_FB_PASSWORD=%q\n' "$APP_PASSWORD"
