#!/usr/bin/env bash
# Builds Zelmora and runs every test with CTest, the Firebird tests on a
# server started for this run on 127.0.0.1 and stopped by its pid afterwards.
# Returns CTest's status.
#
# Environment (all optional):
#   ZELMORA_BUILD_DIR         build folder (default <repository>/build)
#   ZELMORA_BUILD_TYPE        CMake build type (default Release: -O2 without debug information)
#   ZELMORA_REQUIRE_FIREBIRD  1: fail when the Firebird server cannot start
#                             (default: run anyway, the Firebird tests skip)
#   ZOR_FB_USER, ZOR_FB_PASSWORD  the server user the tests use (defaults in start-firebird.sh)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ZELMORA_BUILD_DIR:-$ROOT/build}
BUILD_TYPE=${ZELMORA_BUILD_TYPE:-Release}

log() { echo "test.sh: $*" >&2; }
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f s", b - a }'; }

t=$(now)
ZELMORA_WITH_FIREBIRD=1 bash "$ROOT/scripts/install-deps.sh"
log "packages ready in $(elapsed "$t")"

t=$(now)
# The benchmarks are run by hand and not built here (ZELMORA_BENCH).
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DZELMORA_BENCH=OFF
cmake --build "$BUILD_DIR"
log "build finished in $(elapsed "$t")"

# The server's pid file, its output and the test databases live in a
# private folder of this run; the firebird user must be able to reach it,
# which a build folder under a private home may not allow.
FB_STATE=$(mktemp -d "${TMPDIR:-/tmp}/zelmora-firebird.XXXXXX")
chmod 0755 "$FB_STATE"
export ZOR_FB_STATE_DIR=$FB_STATE

SUDO=""
[ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1 && SUDO="sudo"
# shellcheck disable=SC2317  # run by the EXIT trap
finish() {
  bash "$ROOT/scripts/stop-firebird.sh" || log "could not stop the Firebird server (see above)"
  $SUDO rm -rf "$FB_STATE" || true
}
trap finish EXIT

# Only what start-firebird.sh prints may point the tests at a server.
unset ZOR_FB_DIR ZOR_FB_HOST
t=$(now)
if fb_env=$(bash "$ROOT/scripts/start-firebird.sh"); then
  eval "$fb_env"
  log "Firebird ready in $(elapsed "$t"): test databases in $ZOR_FB_DIR"
else
  cat >&2 <<'EOF'

########################################################################
##  WARNING: the Firebird server did not start (see the messages above).
##  The tests run anyway, but every Firebird test will be SKIPPED.
########################################################################

EOF
  if [ "${ZELMORA_REQUIRE_FIREBIRD:-0}" = 1 ]; then
    log "ZELMORA_REQUIRE_FIREBIRD=1: stopping here"
    exit 1
  fi
fi

status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 || status=$?
if [ -z "${ZOR_FB_DIR:-}" ]; then
  log "WARNING: the Firebird tests were skipped (the server did not start)"
fi
exit "$status"
