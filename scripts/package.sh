#!/usr/bin/env bash
# Builds the Debian packages from debian/ (dh with CMake, Debian's hardening flags), twice: from a
# copy of the sources in build-package/first/nyxpad-l-VERSION, with dh's build folder inside it,
# and again from scratch from a copy at another path, with the build folder outside the sources,
# under another umask, time zone and locale; the packages of the two builds must be the same
# bytes (a reproducible build, whatever the paths). Then checks what the package installs: the
# file list, the fields, the compressed files, the man pages, the desktop entry, the MIME type,
# the AppStream metainfo, the autopkgtest scripts (debian/tests) run on the unpacked programs,
# and lintian -I -E --pedantic on the .changes and on a source package made from the same files
# (any error or warning fails).
#
# The sources are the working tree's files as git knows them (tracked, and new ones not
# ignored). A tree that is not a release gets a snapshot entry on top of debian/changelog, so
# the package is named VERSION+gitYYYYMMDD.HASH-1 as nyxpad-cli --version is.
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
export LC_ALL=C.UTF-8
# Every time in the package is the changelog entry's: the last commit's for a snapshot.
commit_time=$(git log -1 --format=%ct)
jobs=$(nproc)

project_version=$(sed -n '/^project(/,/)/s/^ *VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
version=$project_version
if ! { git tag --points-at HEAD | grep -qxE "v?$project_version" &&
       grep -m1 '^## ' CHANGELOG.md | grep -qE "^## $project_version( |$)"; }; then
    version=$project_version+git$(TZ=UTC git log -1 --format=%cd --date=format-local:%Y%m%d).$(git rev-parse --short=7 HEAD)
fi

# copy_sources DIR: the working tree's files into DIR, with a snapshot entry in its changelog.
copy_sources() {
    local dir=$1
    rm -rf "$dir"
    mkdir -p "$dir"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -c | tar -x -C "$dir"
    if [ "$version" != "$project_version" ]; then
        local maintainer date
        maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
        date=$(date -u -R -d "@$commit_time")
        { printf 'nyxpad-l (%s-1) unstable; urgency=medium\n\n' "$version"
          printf '  * Snapshot of upstream commit %s.\n\n' "$(git rev-parse --short=7 HEAD)"
          printf ' -- %s  %s\n\n' "$maintainer" "$date"
          cat debian/changelog; } > "$dir/debian/changelog"
    fi
}

# build_package DIR [BUILDDIR]: builds the packages from DIR (a copy of the sources); they land
# beside it. dpkg-buildpackage's log goes to DIR.log. The debug symbols package is left out
# here to save time: the programs' Build IDs hash their debug information, so a path left in it
# still makes the two packages differ (a plain dpkg-buildpackage makes nyxpad-l-dbgsym too).
build_package() {
    local dir=$1 builddir=${2:-}
    copy_sources "$dir"
    (cd "$dir" && NYX_DEB_BUILDDIR=$builddir DEB_BUILD_OPTIONS="noautodbgsym parallel=$jobs" \
        dpkg-buildpackage -us -uc -b) >"$dir.log" 2>&1 ||
        { grep -E 'error|warning|Error' "$dir.log" | head -50 || tail -50 "$dir.log"; return 1; }
}

# The source package too, from a tarball of the same files (as scripts/release-tarball.sh makes
# one from a tag): build-package/source/nyxpad-l_VERSION-1.dsc, for lintian below.
build_source_package() {
    local dir=build-package/source/nyxpad-l-$version
    copy_sources "$dir"
    tar -C build-package/source --sort=name --mtime="@$commit_time" --owner=0 --group=0 \
        --numeric-owner -c "nyxpad-l-$version" |
        gzip -n -9 > "build-package/source/nyxpad-l_$version.orig.tar.gz"
    (cd build-package/source && dpkg-source -b "nyxpad-l-$version") >"$dir.log" 2>&1 ||
        { cat "$dir.log"; return 1; }
}

rm -rf build-package
build_source_package
start=$(date +%s)
build_package build-package/first/nyxpad-l-$version
deb=build-package/first/nyxpad-l_${version}-1_$(dpkg --print-architecture).deb
echo "package: $deb ($(stat -c %s "$deb") bytes, $(($(date +%s) - start)) s)"
start=$(date +%s)
(umask 002 && TZ=Pacific/Chatham LC_ALL=C build_package \
    "build-package/second/from/another/path/nyxpad-l-$version" "$PWD/build-package/second/obj")
echo "rebuilt from another path, build folder outside the sources ($(($(date +%s) - start)) s)"
for first in build-package/first/*.deb; do
    second=build-package/second/from/another/path/$(basename "$first")
    sha256sum "$first" "$second"
    if ! cmp -s "$first" "$second"; then
        echo "the two builds differ:"
        diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
        cmp "$first" "$second" || true
        exit 1
    fi
done
echo "reproducible: both builds are the same bytes"

dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Homepage Installed-Size
deb_version=$(dpkg-deb -f "$deb" Version)
if [ "$deb_version" != "$version-1" ] ||
   ! [[ $deb_version =~ ^[0-9.]+(\+git[0-9]{8}\.[0-9a-f]{7,})?-1$ ]]; then
    echo "unexpected version $deb_version"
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

# Every file dates from the changelog entry's time or before; the members of the .deb too.
SOURCE_DATE_EPOCH=$commit_time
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
    # Every line, the examples' too, fits a terminal of 80 columns.
    width=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | wc -L)
    [ "$width" -le 80 ] || { echo "man $page: a line of $width columns at MANWIDTH=80"; exit 1; }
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

# The autopkgtest scripts, run from the sources on the unpacked programs.
(cd "build-package/first/nyxpad-l-$version" && export PATH="$root/usr/bin:$PATH" &&
    for test in version cli-round-trip; do
        AUTOPKGTEST_TMP=$(mktemp -d -p "$root") sh "debian/tests/$test" >"$root/$test.log" 2>&1 ||
            { echo "autopkgtest $test failed:"; cat "$root/$test.log"; exit 1; }
        echo "autopkgtest $test: passed"
    done)

if command -v lintian >/dev/null; then
    changes=build-package/first/nyxpad-l_${version}-1_$(dpkg --print-architecture).changes
    report=$(lintian -I -E --pedantic --tag-display-limit 0 "$changes" \
        "build-package/source/nyxpad-l_$version-1.dsc" 2>&1 | grep -v '^running with root') || true
    echo "lintian -I -E --pedantic:"
    echo "${report:-(nothing)}"
    if grep -E '^[EW]: ' <<<"$report"; then
        echo "lintian reports errors or warnings"
        exit 1
    fi
fi
echo "package checked"
