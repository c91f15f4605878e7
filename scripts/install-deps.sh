#!/usr/bin/env bash
# Installs the Debian 12 packages Zelmora needs to build, run and test.
# Only missing packages are installed; running it again is quick.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-ibase
  libsqlite3-dev sqlite3 zlib1g-dev libdeflate-dev libsimpleini-dev libsodium-dev
  qt6-charts-dev libqt6opengl6-dev poppler-utils fonts-dejavu-core
  libgl-dev python3-xlrd python3-openpyxl
  qt6-translations-l10n desktop-file-utils appstream dpkg-dev
)
if [ "${ZELMORA_WITH_FIREBIRD:-0}" = 1 ]; then
  PACKAGES+=(firebird3.0-server firebird3.0-utils)
fi
# The backup benchmark compares with these (bench/backup, run by hand).
if [ "${ZELMORA_WITH_BENCH:-0}" = 1 ]; then
  PACKAGES+=(pigz zstd)
fi
if [ "${ZELMORA_WITH_X:-0}" = 1 ]; then
  PACKAGES+=(xvfb xauth)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if printf '%s\n' "${missing[@]}" | grep -q '^firebird3.0-server$'; then
  # The server's installer asks for the administrator password; answer in advance.
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password ${ZELMORA_FB_SYSDBA_PASSWORD:-masterkey}" \
    | $SUDO debconf-set-selections
fi
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
