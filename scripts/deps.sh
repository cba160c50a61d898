#!/usr/bin/env bash
# deps.sh - make sure the Debian packages the build and the tests need are installed.
# As root, installs what is missing (apt-get, non-interactive); otherwise prints the one
# apt-get line needed and fails.
set -euo pipefail

# clang and its runtime libraries (libFuzzer, the sanitizers) build the fuzz programs;
# strace shows a test how the dialog writes to its terminal.
packages=(cmake g++ make pkg-config libcups2-dev cups cups-client libpugixml-dev libncurses-dev
          tmux openprinting-ppds libgtest-dev libgmock-dev libbenchmark-dev clang-format
          libgtk-4-dev xvfb xdotool fonts-noto-cjk locales libatspi2.0-dev dbus-daemon at-spi2-core
          cups-filters poppler-utils ghostscript strace
          clang libclang-rt-dev)
# Each part that needs more lists its packages, one a line with a comment on why, in a
# file of its own in scripts/deps.d/ (so that parts add packages without touching this one).
for list in "$(dirname "$0")"/deps.d/*.list; do
  [ -e "$list" ] || continue
  while read -r p _; do
    [ -n "$p" ] && [ "${p:0:1}" != "#" ] && packages+=("$p")
  done <"$list"
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null || true
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
