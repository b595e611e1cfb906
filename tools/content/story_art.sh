#!/usr/bin/env bash
# Draws the episode map's play-button states into content/UI/Story/<state>.png (96 × 96) and
# the result screens' pictures.
# Needs rsvg-convert (librsvg2-bin); optipng is used when present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dst="$repo/content/UI/Story"
command -v rsvg-convert >/dev/null || { echo "story_art: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p "$dst"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

icon() {
  local name=$1 top=$2 bottom=$3 body=$4
  cat > "$tmp/$name.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="$top"/><stop offset="1" stop-color="$bottom"/></linearGradient></defs>
  <circle cx="48" cy="48" r="45" fill="url(#g)" stroke="#ffffff" stroke-opacity="0.85" stroke-width="4"/>
  $body
</svg>
SVG
  rsvg-convert -o "$dst/$name.png" "$tmp/$name.svg"
  if command -v optipng >/dev/null; then optipng -quiet -o2 -strip all "$dst/$name.png"; fi
}

triangle='<path d="M38 28 L70 48 L38 68 Z" fill="#ffffff"/>'
icon play_active "#5fe08a" "#2f9e57" "$triangle"
icon play_continue "#5fc2ff" "#2f6fd6" '<rect x="27" y="29" width="9" height="38" rx="3" fill="#ffffff"/><path d="M42 28 L72 48 L42 68 Z" fill="#ffffff"/>'
icon play_loading "#c9b8d8" "#8a7a9c" '<circle cx="30" cy="48" r="7" fill="#ffffff"/><circle cx="48" cy="48" r="7" fill="#ffffff" fill-opacity="0.8"/><circle cx="66" cy="48" r="7" fill="#ffffff" fill-opacity="0.6"/>'
icon play_unactive "#8d8496" "#5b5364" '<rect x="31" y="44" width="34" height="26" rx="5" fill="#ffffff"/><path d="M37 44 V36 a11 11 0 0 1 22 0 V44" fill="none" stroke="#ffffff" stroke-width="6"/>'
# The result screens' pictures, 420 × 420: a cracked heart and a heart with sparkles.
picture() {
  local name=$1 body=$2
  cat > "$tmp/$name.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="420" height="420" viewBox="0 0 420 420">
  <defs><radialGradient id="glow"><stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/>
    <stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>
  <circle cx="210" cy="210" r="205" fill="url(#glow)"/>
  $body
</svg>
SVG
  rsvg-convert -o "$dst/$name.png" "$tmp/$name.svg"
  if command -v optipng >/dev/null; then optipng -quiet -o2 -strip all "$dst/$name.png"; fi
}
heart='M210 350 C120 290 70 230 70 165 C70 115 110 80 152 80 C180 80 200 95 210 115 C220 95 240 80 268 80 C310 80 350 115 350 165 C350 230 300 290 210 350 Z'
picture result_gameover "<path d=\"$heart\" fill=\"#7a2b4a\"/><path d=\"M210 115 L190 170 L225 205 L195 260 L210 350\" fill=\"none\" stroke=\"#1d0b36\" stroke-width=\"12\" stroke-linejoin=\"round\"/>"
picture result_success "<path d=\"$heart\" fill=\"#ff4f8b\"/><ellipse cx=\"150\" cy=\"140\" rx=\"30\" ry=\"18\" fill=\"#ffffff\" fill-opacity=\"0.45\"/><path d=\"M345 60 L355 90 L385 100 L355 110 L345 140 L335 110 L305 100 L335 90 Z\" fill=\"#ffe27a\"/><path d=\"M75 280 L82 300 L102 307 L82 314 L75 334 L68 314 L48 307 L68 300 Z\" fill=\"#ffe27a\"/>"
echo "story_art: wrote $(ls "$dst" | wc -l) pictures to $dst"
