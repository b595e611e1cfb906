#!/usr/bin/env bash
# Renders the cast in their first looks with `swoonix rig show` and lines them up in
# docs/rig-cast.png. Run from the repository's root after a build (any preset).
set -euo pipefail
bin=${1:-build/asan/app/swoonix}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
look() {  # rig character hair outfit pants shoes socks extra...
  local rig=$1 c=$2 v=Front
  local skins="$v/$c/Body/Base,$v/$c/Eyes/Base,$v/$c/Eyelids/Base,$v/$c/Brows/Base,$v/$c/Hair/$3,$v/$c/Outfit/$4"
  [[ -n $5 ]] && skins+=",$v/$c/Pants/$5"
  skins+=",$v/$c/Shoes/$6,$v/$c/Shocks/$7"
  shift 7
  for e in "$@"; do skins+=",$v/$c/$e"; done
  "$bin" rig show "content/Room/Rigs/$rig.json" --skin "$skins" --anim Pose/Front/Stand --size 480x800 \
    --out "$tmp/$c.png" >/dev/null
}
look girls Ulva Bob School School Loafers Knee Jacket/Cardigan
look girls Sekar Long Barista Barista Sneakers Ankle Earrings/Studs
look girls Laras Buns Summer "" Sandals Ankle Hat/Sunhat
look girls Dinda Hijab Baker Baker Flats Crew Glasses/Round
look tovan You Sidepart Shirt Shirt Loafers Crew Jacket/Blazer
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="2400" height="800">'
  i=0
  for c in Ulva Sekar Laras Dinda You; do
    echo "<image x=\"$((i * 480))\" y=\"0\" width=\"480\" height=\"800\" xlink:href=\"$tmp/$c.png\"/>"
    i=$((i + 1))
  done
  echo '</svg>'
} > "$tmp/cast.svg"
rsvg-convert -w 1200 -o docs/rig-cast.png "$tmp/cast.svg"
if command -v optipng >/dev/null; then optipng -quiet -o2 -strip all docs/rig-cast.png; fi
echo "cast: docs/rig-cast.png"
