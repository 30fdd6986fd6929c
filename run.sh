#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tov_Rix on its embedded database.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
exec ./build/bin/Tov_Rix "$@"
