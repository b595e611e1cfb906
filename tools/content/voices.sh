#!/usr/bin/env bash
# Speaks the voice notes listed in voices.tsv into content/Room/SwoonixVoiceChat/<character>/<clip>.wav:
# mono, 11025 Hz, 16-bit PCM, leading and trailing silence trimmed. The "rain" effect lays quiet,
# low-passed noise under the voice. Repeatable: the same list gives the same files.
# Needs espeak-ng and sox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dst="$repo/content/Room/SwoonixVoiceChat"
for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "voices: $tool missing (apt-get install espeak-ng sox)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
count=0
while IFS=$'\t' read -r character clip voice pitch speed effect text; do
  [[ -z "$character" || "$character" == \#* ]] && continue
  mkdir -p "$dst/$character"
  out="$dst/$character/$clip.wav"
  espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$tmp/raw.wav" "$text"
  sox -R "$tmp/raw.wav" -r 11025 -c 1 -b 16 "$tmp/voice.wav" silence 1 0.05 0.5% reverse silence 1 0.05 0.5% reverse pad 0.2 0.3
  if [[ "$effect" == rain ]]; then
    length=$(soxi -D "$tmp/voice.wav")
    sox -R -n -r 11025 -c 1 -b 16 "$tmp/rain.wav" synth "$length" brownnoise lowpass 2500 vol 0.12 fade 0.3 "$length" 0.4
    sox -R -m "$tmp/voice.wav" "$tmp/rain.wav" -b 16 "$out" norm -1
  else
    sox -R "$tmp/voice.wav" -b 16 "$out" norm -1
  fi
  count=$((count + 1))
done < "$here/voices.tsv"
echo "voices: $count clip(s) written under content/Room/SwoonixVoiceChat/"
