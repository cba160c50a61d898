#!/usr/bin/env bash
# check-package.sh BUILD - make the Debian package from the build folder BUILD (cpack -G
# DEB) and, as root, install it, use it and remove it again (tests/host/PackageTest.cpp).
# It leaves the machine as it found it: the package is purged, and the test fails if
# anything of ours stays in CUPS's filter folder. Nothing else may run beside it: the
# private-cupsd tests link the system's filter folder.
set -euo pipefail
build=${1:?usage: check-package.sh BUILD}
rm -f "$build"/printdialog_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/printdialog_*.deb)
echo "Made $deb"
if [ "$(id -u)" -ne 0 ]; then
  echo "Not root: the package is made but not installed (dpkg -i needs root)." >&2
  exit 0
fi
PRINTDIALOG_DEB=$(realpath "$deb") "$build/tests/test_host" --gtest_filter='PackageTest.*' --gtest_brief=1
