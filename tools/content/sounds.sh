#!/usr/bin/env bash
# Synthesises the game's music and sound effects with sox into content/Audio/:
#   Music/MainMenu.ogg, Music/ChatApp.ogg  looping tracks (mono, 22050 Hz, Ogg Vorbis)
#   Sound/<Effect>.wav                     short effects (mono, 22050 Hz, 16-bit PCM)
# Repeatable: sox's noise is seeded (-R), so the same script gives the same files.
# Needs sox with Ogg Vorbis support (Debian packages "sox" and "libsox-fmt-base") and bc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dst="$repo/content/Audio"
for tool in sox bc; do
  command -v "$tool" >/dev/null || { echo "sounds: $tool missing (scripts/setup.sh --content-tools)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$dst/Music" "$dst/Sound"
rate=22050

# One bar of a track: a plucked chord under a soft pad, `seconds` long.
bar() {
  local out=$1 seconds=$2 pad=$3
  shift 3
  local plucks=() pads=()
  for note in "$@"; do
    plucks+=(pluck "$note")
    pads+=(sine "$note")
  done
  # One channel per note, mixed down to one.
  sox -R -n -r $rate -c $# "$tmp/pluck.wav" synth "$seconds" "${plucks[@]}" vol 0.25 remix - fade 0 "$seconds" "$(echo "$seconds * 0.9" | bc -l)"
  sox -R -n -r $rate -c $# "$tmp/pad.wav" synth "$seconds" "${pads[@]}" vol 0.25 remix - vol "$pad" fade 0.3 "$seconds" 0.3
  sox -R -m "$tmp/pluck.wav" "$tmp/pad.wav" -c 1 "$out"
}

# A track: its bars in turn, softened with reverb, levelled, ends faded into each other so it loops.
track() {
  local name=$1 seconds=$2
  shift 2
  local parts=() i=0
  for chord in "$@"; do
    # shellcheck disable=SC2086
    bar "$tmp/$name-$i.wav" "$seconds" 0.25 $chord
    parts+=("$tmp/$name-$i.wav")
    i=$((i + 1))
  done
  sox -R "${parts[@]}" "$tmp/$name.wav" reverb 40 50 60 norm -6 fade 0.05 "$(echo "$seconds * $#" | bc -l)" 0.4
  sox -R "$tmp/$name.wav" -C 0 "$dst/Music/$name.ogg"
}

track MainMenu 2 "C4 E4 G4 C5" "A3 C4 E4 A4" "F3 A3 C4 F4" "G3 B3 D4 G4" \
  "C4 E4 G4 C5" "A3 C4 E4 A4" "D4 F4 A4 D5" "G3 B3 D4 F4"
track ChatApp 2.4 "F3 A3 C4 E4" "D3 F3 A3 C4" "Bb2 D3 F3 A3" "C3 E3 G3 Bb3" \
  "F3 A3 C4 E4" "D3 F3 A3 C4" "G3 Bb3 D4 F4" "C3 E3 G3 C4"

effect() {
  local name=$1
  shift
  sox -R -n -r $rate -c 1 -b 16 "$dst/Sound/$name.wav" "$@"
}
# A button press: a short, dry tick.
effect Click synth 0.05 sine 1800 fade 0 0.05 0.045 vol 0.5
# A message comes in: two rising notes; one goes out: a soft falling swoosh.
effect MessageIn synth 0.09 sine 880 : synth 0.14 sine 1320 fade 0 0.14 0.1 vol 0.5
effect MessageSent synth 0.16 sine 1400-700 fade 0 0.16 0.12 vol 0.4
# A match: a bright rising arpeggio.
effect Match synth 0.1 pluck C5 : synth 0.1 pluck E5 : synth 0.1 pluck G5 : synth 0.35 pluck C6 reverb 30 vol 0.7
# Coins spent: a metallic clink; a picture unlocked: a sparkle.
effect CoinSpent synth 0.06 square 2600 : synth 0.18 sine 3300 fade 0 0.18 0.16 vol 0.35
effect PictureUnlocked synth 0.5 sine 1200-2400 fade 0 0.5 0.35 reverb 20 vol 0.4
# A toast shows: one soft chime.
effect Toast synth 0.3 pluck A5 fade 0 0.3 0.25 vol 0.5
echo "sounds: 2 tracks and 7 effects written under content/Audio/"
