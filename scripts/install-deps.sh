#!/usr/bin/env bash
# Installs the Debian packages needed to build, test, fuzz and benchmark Scalora.
# Safe to run again: only missing packages are fetched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  zlib1g-dev libssl-dev openssl
  libjpeg62-turbo-dev libjpeg-turbo-progs libtiff-dev libpng-dev libgif-dev
  libwebp-dev libavif-dev libheif-dev libjxl-dev
  libcairo2-dev libexiv2-dev liblcms2-dev
  libcurl4-openssl-dev libcli11-dev man-db groff-base
  qt6-base-dev qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n qtkeychain-qt6-dev
  dbus-daemon gnome-keyring libsecret-tools
  python3 python3-pil
  shared-mime-info desktop-file-utils appstream librsvg2-bin
  xvfb xauth
  slurm-wlm munge
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
