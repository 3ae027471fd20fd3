#!/usr/bin/env bash
# Builds the Debian package from the hardened build (build type None with dpkg-buildflags), twice:
# in build-package/first and again from scratch in build-package/second, under another umask,
# time zone and locale; the two must be the same bytes (a reproducible build). Then checks what
# it installs: the file list, the fields, the compressed files, the man pages, the desktop entry,
# the MIME type, the AppStream metainfo, and lintian's report where lintian is installed (any
# error or warning fails).
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
# Every time in the package is this one: the last commit's, unless given.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
jobs=$(nproc)

cxxflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
cppflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
ldflags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)

# build_package DIR: configures, builds and packages in DIR; prints the package's path. The
# members of the .deb (an ar archive) get their modes from the umask cpack runs under, so that
# one is fixed; the files in the package have fixed modes whatever the umask of the build.
build_package() {
    local dir=$1
    mkdir -p "$dir"
    rm -f "$dir"/*.deb
    { CXX=g++ CXXFLAGS="$cxxflags $cppflags" LDFLAGS="$ldflags" cmake -S . -B "$dir" \
          -DCMAKE_BUILD_TYPE=None -DNYX_WERROR=ON &&
          cmake --build "$dir" -j"$jobs" &&
          (cd "$dir" && umask 022 && cpack -G DEB); } >"$dir.log" 2>&1 ||
        { grep -E 'error|warning|Error' "$dir.log" | head -50 || tail -50 "$dir.log"; return 1; }
    ls "$dir"/*.deb
}

start=$(date +%s)
deb=$(build_package build-package/first)
echo "package: $deb ($(stat -c %s "$deb") bytes, $(($(date +%s) - start)) s)"
start=$(date +%s)
rm -rf build-package/second
second=$(umask 002 && TZ=Pacific/Chatham LC_ALL=C.UTF-8 build_package build-package/second)
echo "rebuilt: $second ($(($(date +%s) - start)) s)"
sha256sum "$deb" "$second"
if ! cmp -s "$deb" "$second"; then
    echo "the two builds differ:"
    diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$second") || true
    cmp "$deb" "$second" || true
    exit 1
fi
echo "reproducible: both builds are the same bytes"

dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Homepage Installed-Size
version=$(dpkg-deb -f "$deb" Version)
if ! [[ $version =~ ^[0-9.]+(\+git[0-9]{8}\.[0-9a-f]{7,}|\+unreleased)?-1$ ]]; then
    echo "unexpected version $version"
    exit 1
fi
dpkg-deb -f "$deb" Depends | grep -q 'libqt5widgets5' ||
    { echo "the package does not depend on Qt 5 Widgets"; exit 1; }
[ "$(dpkg-deb -f "$deb" Recommends)" = bash-completion ] ||
    { echo "the package does not recommend bash-completion"; exit 1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
app_id=org.nyxpad.NyxpadL
doc=./usr/share/doc/nyxpad-l
for expected in \
    ./usr/bin/nyxpad ./usr/bin/nyxpad-cli \
    ./usr/share/applications/$app_id.desktop \
    ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    ./usr/share/metainfo/$app_id.metainfo.xml \
    ./usr/share/mime/packages/$app_id.xml \
    ./usr/share/man/man1/nyxpad.1.gz ./usr/share/man/man1/nyxpad-cli.1.gz \
    ./usr/share/bash-completion/completions/nyxpad-cli \
    ./usr/share/lintian/overrides/nyxpad-l \
    $doc/README.md.gz $doc/changelog.gz $doc/changelog.Debian.gz $doc/copyright; do
    grep -qxF "$expected" <<<"$listing" || { echo "missing from the package: $expected"; exit 1; }
done
# The licence is only in copyright (which names /usr/share/common-licenses/GPL-3).
if grep -E "^$doc/(LICENSE|COPYING|README.md|CHANGELOG.md)$" <<<"$listing"; then
    echo "a second licence text or an uncompressed document is in the package"
    exit 1
fi

# Every file dates from SOURCE_DATE_EPOCH or before; the members of the .deb too.
newer=$(dpkg-deb --fsys-tarfile "$deb" | tar -t --full-time -v |
    awk -v limit="$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')" \
        '($4 " " $5) > limit {print}')
[ -z "$newer" ] || { echo "files newer than SOURCE_DATE_EPOCH:"; echo "$newer"; exit 1; }

# The installed files, checked by their own tools.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# gzip -n: no file name and no time in any compressed file (flags and time bytes all zero).
for gz in $(find "$root" -name '*.gz' | sort); do
    header=$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' \n')
    [ "$header" = 0000000000 ] || { echo "$gz carries a name or a time ($header)"; exit 1; }
    gzip -t "$gz"
done
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    warnings+=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || { echo "man $page:"; echo "$warnings"; exit 1; }
done
hints=$(desktop-file-validate "$root/usr/share/applications/$app_id.desktop" 2>&1)
[ -z "$hints" ] || { echo "desktop-file-validate:"; echo "$hints"; exit 1; }
grep -qx 'MimeType=application/x-nyxpad-note;' "$root/usr/share/applications/$app_id.desktop"
grep -qx 'Exec=nyxpad %F' "$root/usr/share/applications/$app_id.desktop"
# The MIME type compiles into a database of its own and names *.nyx.
mime=$root/mime-check/mime
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/$app_id.xml" "$mime/packages/"
mime_errors=$(XDG_DATA_HOME="$root/mime-check" XDG_DATA_DIRS="$root/mime-check" \
    update-mime-database "$mime" 2>&1)
[ -z "$mime_errors" ] || { echo "update-mime-database:"; echo "$mime_errors"; exit 1; }
grep -q ':application/x-nyxpad-note:\*\.nyx$' "$mime/globs2" ||
    { echo "the MIME database has no *.nyx"; exit 1; }
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml"
bash -n "$root/usr/share/bash-completion/completions/nyxpad-cli"
if command -v lintian >/dev/null; then
    report=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1) || true
    echo "lintian:"
    echo "${report:-(nothing)}"
    if grep -E '^[EW]: ' <<<"$report"; then
        echo "lintian reports errors or warnings"
        exit 1
    fi
fi
echo "package checked"
