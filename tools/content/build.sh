#!/usr/bin/env bash
# Regenerates the sample content's art and voices from the sources in this folder:
# art.py -> svg/ -> content/**/*.png (render.sh), voices.tsv -> content/Room/SwoonixVoiceChat (voices.sh),
# rigs.py -> content/Room/Rigs (the figures), Room/Characters/*/Costume and Room/Prefabs.
# tones and noise -> content/Audio/Sfx (sfx.sh), the music and chat cues -> content/Audio/Music, Sound (sounds.sh), the episode map's buttons -> content/UI/Story (story_art.sh).
# Tools: scripts/setup.sh --content-tools installs them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/art.py"
"$here/render.sh"
"$here/voices.sh"
python3 "$here/rigs.py"
"$here/sfx.sh"
"$here/sounds.sh"
"$here/story_art.sh"
python3 "$here/story_scenes.py"
python3 "$here/music.py"
