#!/usr/bin/env bash
# Builds the Debian package from the hardened build (build type None with dpkg-buildflags) and
# checks what it installs: the file list, the man pages, the desktop entry, the AppStream
# metainfo, and lintian's report where lintian is installed (its warnings are shown, not fatal).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-matrix.sh gcc-hardening
dir=build-matrix/gcc-hardening
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$dir/cpack.log"; exit 1; }
deb=$(ls "$dir"/*.deb)
echo "package: $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb --field "$deb" Package Version Architecture Depends Installed-Size

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
app_id=org.nyxpad.NyxpadL
for expected in \
    ./usr/bin/nyxpad ./usr/bin/nyxpad-cli \
    ./usr/share/applications/$app_id.desktop \
    ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    ./usr/share/metainfo/$app_id.metainfo.xml \
    ./usr/share/man/man1/nyxpad.1.gz ./usr/share/man/man1/nyxpad-cli.1.gz \
    ./usr/share/bash-completion/completions/nyxpad-cli \
    ./usr/share/doc/nyxpad-l/LICENSE ./usr/share/doc/nyxpad-l/README.md \
    ./usr/share/doc/nyxpad-l/changelog.gz ./usr/share/doc/nyxpad-l/copyright; do
    grep -qxF "$expected" <<<"$listing" || { echo "missing from the package: $expected"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt5widgets5' ||
    { echo "the package does not depend on Qt 5 Widgets"; exit 1; }

# The installed files, checked by their own tools.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "man $page:"; echo "$warnings"; exit 1; }
done
hints=$(desktop-file-validate "$root/usr/share/applications/$app_id.desktop" 2>&1)
[ -z "$hints" ] || { echo "desktop-file-validate:"; echo "$hints"; exit 1; }
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml"
bash -n "$root/usr/share/bash-completion/completions/nyxpad-cli"
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" || echo "(lintian's findings are reported, not fatal)"
fi
echo "package checked"
