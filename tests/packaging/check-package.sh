#!/usr/bin/env bash
# Builds the Debian package from this build into a scratch folder and checks
# its contents: both programs and the side libraries side by side, the
# command on the PATH, the desktop entry (accepted by desktop-file-validate)
# and the icon at every size, and dependencies read off the binaries.
#   check-package.sh <build dir>
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch" >/dev/null) || fail "cpack could not build the package"
package=$(ls "$scratch"/talvoro-admin_*.deb)
dpkg-deb -c "$package" | awk '{print $1, $6, $7, $8}' > "$scratch/list"

has() { grep -q -- " ./$1\( \|$\)" "$scratch/list" || fail "the package lacks $1"; }
for f in talvoro_admin updater; do
  has "usr/libexec/talvoro-admin/$f"
  grep -q "^-rwxr-xr-x ./usr/libexec/talvoro-admin/$f" "$scratch/list" || fail "$f is not executable"
done
has usr/libexec/talvoro-admin/talvoro_charts.so
has usr/libexec/talvoro-admin/talvoro_archive.so
grep -q "^l[^ ]* ./usr/bin/talvoro-admin -> ../libexec/talvoro-admin/talvoro_admin$" "$scratch/list" ||
  fail "usr/bin/talvoro-admin is not a link to the program"
has usr/share/applications/talvoro-admin.desktop
for size in 16 22 24 32 48 64 128 256 512; do
  has "usr/share/icons/hicolor/${size}x${size}/apps/talvoro-admin.png"
done
has usr/share/doc/talvoro-admin/copyright
has usr/share/man/man1/talvoro-admin.1.gz
# Nothing of the tests or the simulator.
! grep -Eq "kelmo|tst_|quick-updater|screenshots" "$scratch/list" || fail "the package holds test programs"

depends=$(dpkg-deb -f "$package" Depends)
for lib in libqt6widgets6 libqt6network6 libqt6charts6 libzip4 libsodium23; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$package" "$scratch/root"
entry="$scratch/root/usr/share/applications/talvoro-admin.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx "Categories=System;Monitor;" "$entry" || fail "the entry's categories are not System;Monitor"
grep -qx "Icon=talvoro-admin" "$entry" || fail "the entry does not name the icon"
grep -qx "Exec=talvoro-admin" "$entry" || fail "the entry does not start the command"
file "$scratch/root/usr/share/icons/hicolor/48x48/apps/talvoro-admin.png" | grep -q "48 x 48" ||
  fail "the 48x48 icon is not 48 by 48"
echo "package contents as expected: $package"
