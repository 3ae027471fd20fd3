#!/usr/bin/env bash
# Makes the source tarball of a release from its tag with git archive:
#
#   scripts/release-tarball.sh VERSION [REF] [OUTDIR]
#
# writes OUTDIR/nyxpad-l-VERSION.tar.gz (the name debian/watch looks for on the releases page)
# and, beside it, the link nyxpad-l_VERSION.orig.tar.gz that dpkg-source takes. REF is the tag
# vVERSION unless given (a commit or branch for a trial); OUTDIR is build-release. Every file
# in the tarball is under nyxpad-l-VERSION/ and dated the commit's time, and gzip stores no
# name or time, so the same commit always gives the same bytes. The script makes no tag.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    echo "usage: $0 VERSION [REF] [OUTDIR]" >&2
    exit 2
fi
version=$1
ref=${2:-v$version}
outdir=${3:-build-release}
if ! [[ $version =~ ^[0-9]+(\.[0-9]+)+([~+][0-9A-Za-z.+~]*)?$ ]]; then
    echo "$0: '$version' is not a version such as 1.0 or 1.0.1" >&2
    exit 2
fi
commit=$(git rev-parse --verify --quiet "$ref^{commit}") ||
    { echo "$0: no commit '$ref' (is the tag v$version made?)" >&2; exit 1; }
# The version the tree calls itself must be the one released.
project_version=$(git show "$commit:CMakeLists.txt" |
    sed -n '/^project(/,/)/s/^ *VERSION \([0-9.]*\).*/\1/p')
if [ "${version%%[~+]*}" != "$project_version" ]; then
    echo "$0: $ref is version $project_version in CMakeLists.txt, not $version" >&2
    exit 1
fi
mkdir -p "$outdir"
tarball=$outdir/nyxpad-l-$version.tar.gz
git archive --format=tar --prefix="nyxpad-l-$version/" "$commit" | gzip -n -9 > "$tarball.part"
mv "$tarball.part" "$tarball"
ln -sfn "nyxpad-l-$version.tar.gz" "$outdir/nyxpad-l_$version.orig.tar.gz"
echo "$tarball ($(git log -1 --format=%h "$commit"), sha256 $(sha256sum "$tarball" | cut -d' ' -f1))"
