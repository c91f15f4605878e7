#!/usr/bin/env bash
# Builds the Debian package zelmora_<version>_<arch>.deb from a build tree:
# the programs, the installation library, the menu entry, the metainfo and
# the icons, with the dependencies dpkg-shlibdeps finds in the binaries plus
# the Qt SQL drivers and Qt's translations. Prints the package's path.
#
#   bash scripts/package.sh [--output PASTA]
#
# Environment (all optional):
#   ZELMORA_BUILD_DIR   build folder (default <repository>/build); configured
#                       here only when it has not been configured yet
#   ZELMORA_BUILD_TYPE  CMake build type of a new build folder (default RelWithDebInfo)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${ZELMORA_BUILD_DIR:-$ROOT/build}
BUILD_TYPE=${ZELMORA_BUILD_TYPE:-RelWithDebInfo}
OUTPUT=""

log() { echo "package.sh: $*" >&2; }
falha() {
  log "$*"
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --output) [ $# -ge 2 ] || falha "a opção --output precisa de uma pasta."; OUTPUT="$2"; shift 2 ;;
    --output=*) OUTPUT="${1#*=}"; shift ;;
    -h|--help) sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) falha "opção desconhecida: $1" ;;
  esac
done
[ -n "$OUTPUT" ] || OUTPUT=$BUILD_DIR
mkdir -p -- "$OUTPUT"
OUTPUT=$(cd "$OUTPUT" && pwd)

for tool in cmake cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 || falha "$tool não foi encontrado (pacotes cmake e dpkg-dev)."
done

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE"
fi
# Only what the package holds.
cmake --build "$BUILD_DIR" --target Zelmora zelmora-cli zelmora-setup txInstall icones_desktop

# cpack works in a folder of its own, so two runs never share one.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zelmora-pacote.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK" --config "$BUILD_DIR/CPackConfig.cmake") >"$WORK.log" 2>&1 || {
  cat "$WORK.log" >&2
  rm -f "$WORK.log"
  falha "cpack falhou (veja as mensagens acima)."
}
rm -f "$WORK.log"
shopt -s nullglob
debs=("$WORK"/zelmora_*.deb)
[ ${#debs[@]} -eq 1 ] || falha "cpack não produziu um pacote zelmora_*.deb."
mv -f -- "${debs[0]}" "$OUTPUT/"
echo "$OUTPUT/$(basename "${debs[0]}")"
