#!/usr/bin/env bash
# Installs the Debian packages that Tov_Rix and Formwright need to build, run
# and test. Only missing packages are installed; nothing else is changed.
set -euo pipefail

# firebird3.0-server: the several-PC test starts its own server process from
# it (own configuration, port and security database in a temporary folder).
# Installing it also sets up the system's firebird3.0 service (user firebird,
# a random SYSDBA password in /etc/firebird/3.0/SYSDBA.password, listening on
# localhost:3050 where services may start); no test uses that service.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev libvulkan-dev
  libqt6sql6-ibase qt6-charts-dev qt6-svg-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  firebird3.0-server
  libxlsxwriter-dev libminizip-dev libfreexl-dev libzint-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev
  fonts-noto-cjk xvfb xauth
  poppler-utils
  qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages are present."
  exit 0
fi

echo "install-deps: installing ${#missing[@]} missing package(s): ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: not root and no sudo; install these packages yourself: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done."
