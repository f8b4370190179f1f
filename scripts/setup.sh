#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

# libcurl sends the batch's mail; python3-aiosmtpd is the mail server its test starts on 127.0.0.1.
# file and dpkg-shlibdeps (build-essential brings dpkg-dev) let CPack compute the .deb's Depends.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libsqlite3-dev sqlite3
          libxlsxwriter-dev libgtest-dev libbenchmark-dev fonts-liberation xvfb poppler-utils xdg-utils unzip
          libpq-dev postgresql unixodbc-dev odbc-postgresql libsqliteodbc qt6-svg-dev chromium-headless-shell
          libcurl4-openssl-dev python3-aiosmtpd qt6-l10n-tools qt6-translations-l10n lld ccache file libssl-dev)
bash scripts/install-packages.sh "${packages[@]}"

cmake -S . -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" -j"$(nproc)"
