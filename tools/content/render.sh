#!/usr/bin/env bash
# Rasterises tools/content/svg/<path>.svg into content/<path>.png at the size each SVG declares,
# copies 9-slice sidecars (<name>.png.json) beside the PNGs and squeezes the PNGs losslessly.
# Needs rsvg-convert (librsvg2-bin); optipng is used when present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
src="$here/svg"
dst="$repo/content"

command -v rsvg-convert >/dev/null || { echo "render: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

count=0
while IFS= read -r -d '' file; do
  rel=${file#"$src/"}
  out="$dst/${rel%.svg}.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert -o "$out" "$file"
  if command -v optipng >/dev/null; then optipng -quiet -o2 -strip all "$out"; fi
  count=$((count + 1))
done < <(find "$src" -name '*.svg' -print0 | sort -z)

while IFS= read -r -d '' file; do
  rel=${file#"$src/"}
  cp "$file" "$dst/$rel"
done < <(find "$src" -name '*.png.json' -print0 | sort -z)

echo "render: $count picture(s) written under content/"
