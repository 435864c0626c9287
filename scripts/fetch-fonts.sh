#!/usr/bin/env bash
# Rebuilds resources/fonts/ from Inter 4.000 as the npm package inter-ui@4.0.0 ships it.
# The .ttf files are committed; run this only to check or refresh them (needs npm and the
# Debian package woff2 for woff2_decompress). The package's web builds carry TrueType
# outlines, so decompressing the WOFF2 files gives plain TrueType fonts.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
fonts="$repo/resources/fonts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cd "$work"
npm pack --silent inter-ui@4.0.0 >/dev/null
tar xzf inter-ui-4.0.0.tgz

for style in Regular Bold; do
    cp "package/web/Inter-$style.woff2" .
    woff2_decompress "Inter-$style.woff2"
    # The binary-data resource names come from the file names: InterRegular_ttf, InterBold_ttf.
    cp "Inter-$style.ttf" "$fonts/Inter$style.ttf"
done

cp package/LICENSE.txt "$fonts/OFL.txt"
ls -l "$fonts"
