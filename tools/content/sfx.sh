#!/usr/bin/env bash
# Synthesises the sound effects of the game's effect player into content/Audio/Sfx/<id>.wav:
# mono, 22050 Hz, 16-bit PCM, made from tones and noise only. Repeatable (sox -R).
# Needs sox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dst="$repo/content/Audio/Sfx"
command -v sox >/dev/null || { echo "sfx: sox missing (apt-get install sox)" >&2; exit 1; }
mkdir -p "$dst"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -c 1 -b 16)

# The wheel's three spin sounds: ticks that slow down, each a little lower.
spin() {
  local out=$1 pitch=$2 gap=$3
  local parts=()
  for i in 0 1 2 3 4 5; do
    sox -R -n "${fmt[@]}" "$tmp/tick$i.wav" synth 0.03 square "$pitch" fade 0 0.03 0.025 vol 0.5 pad 0 "$(echo "$gap + $i * 0.012" | bc -l)"
    parts+=("$tmp/tick$i.wav")
  done
  sox -R "${parts[@]}" "$out" norm -3
}
spin "$dst/WheelSpin1.wav" 1400 0.05
spin "$dst/WheelSpin2.wav" 1200 0.07
spin "$dst/WheelSpin3.wav" 1000 0.09

# A rising major arpeggio for a prize.
parts=()
for n in 0 1 2 3; do
  freq=$(echo "523.25 * e(l(2) * (${n} * 4 - (${n} == 3) * 5) / 12)" | bc -l)
  sox -R -n "${fmt[@]}" "$tmp/g$n.wav" synth 0.14 sine "$freq" sine "$(echo "$freq * 2" | bc -l)" remix 1,2 fade 0.005 0.14 0.06
  parts+=("$tmp/g$n.wav")
done
sox -R "${parts[@]}" "$dst/GetGift.wav" reverb 30 norm -2

# Coins: bright pings over a short shimmer.
sox -R -n "${fmt[@]}" "$tmp/p1.wav" synth 0.12 sine 1975 fade 0 0.12 0.1
sox -R -n "${fmt[@]}" "$tmp/p2.wav" synth 0.18 sine 2637 fade 0 0.18 0.15
sox -R "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/pings.wav"
sox -R -n "${fmt[@]}" "$tmp/shimmer.wav" synth 0.3 whitenoise highpass 6000 fade 0.01 0.3 0.25 vol 0.15
sox -R -m "$tmp/pings.wav" "$tmp/shimmer.wav" "$dst/CoinShower.wav" norm -3

# A key: a low chime and a metallic click.
sox -R -n "${fmt[@]}" "$tmp/click.wav" synth 0.04 square 3000 fade 0 0.04 0.035 vol 0.4
sox -R -n "${fmt[@]}" "$tmp/chime.wav" synth 0.45 sine 784 sine 1175 remix 1,2 fade 0.005 0.45 0.35
sox -R "$tmp/click.wav" "$tmp/chime.wav" "$dst/KeyReward.wav" norm -3
echo "sfx: wrote $(ls "$dst" | wc -l) effects to $dst"
