#!/usr/bin/env python3
"""Synthesises the story's music and its effects with sox: small mono Ogg files, repeatable (sox -R).

Music (loops): Audio/Story/<track>.ogg for the episodes' layouts and Audio/Music/Story.ogg for the
episode map and the result screens. The say dialog's next-line tick:
Audio/Story/Sfx/SayNext.ogg (rewards play the effects of Audio/Sfx).

Run: python3 tools/content/music.py  (needs sox with Ogg Vorbis)
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.abspath(os.path.join(HERE, "..", "..", "content"))
RATE = ["-r", "22050", "-c", "1", "-b", "16"]

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def freq(name):
    """'A4', 'C#5', 'Bb3' -> Hz."""
    letter, rest = name[0], name[1:]
    shift = 0
    if rest and rest[0] in "#b":
        shift = 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + NOTE[letter] + shift
    return 440.0 * 2 ** ((midi - 69) / 12)


def sox(*args):
    subprocess.run(["sox", "-R", *args], check=True)


def tone(path, seconds, notes, voice="pluck", vol=0.5, fade=None):
    """One chord or note (`notes` a list of names; '-' is a rest) lasting `seconds`."""
    if notes == ["-"]:
        sox("-n", *RATE, path, "trim", "0", f"{seconds:.3f}")
        return
    synth = []
    for n in notes:
        synth += [voice, f"{freq(n):.2f}"]
    remix = ",".join(str(i + 1) for i in range(len(notes)))
    f = fade or (0.01, seconds * 0.9)
    sox("-n", *RATE, path, "synth", f"{seconds:.3f}", *synth, "remix", remix, "fade", "q", f"{f[0]:.3f}",
        f"{seconds:.3f}", f"{f[1]:.3f}", "vol", f"{vol}")


def line(tmp, name, beat, seq, voice, vol, fade=None):
    """A melody: `seq` is a list of (notes, beats); returns the file."""
    parts = []
    for i, (notes, beats) in enumerate(seq):
        p = os.path.join(tmp, f"{name}{i}.wav")
        tone(p, beat * beats, notes.split() if isinstance(notes, str) else notes, voice, vol, fade)
        parts.append(p)
    out = os.path.join(tmp, f"{name}.wav")
    sox(*parts, out)
    return out


def track(out, beat, layers, effects=("reverb", "40")):
    with tempfile.TemporaryDirectory() as tmp:
        files = [line(tmp, f"l{i}", beat, *layer) for i, layer in enumerate(layers)]
        mixed = os.path.join(tmp, "mix.wav")
        if len(files) > 1:
            sox("-m", *files, mixed)
        else:
            shutil.copy(files[0], mixed)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        sox(mixed, "-C", "0", out, *effects, "norm", "-4")


def repeat(seq, times):
    return seq * times


def main():
    if not shutil.which("sox"):
        sys.exit("music: sox missing (apt-get install sox libsox-fmt-all)")
    # Episode 1, the rainy café: a slow, warm ballad on a pluck with soft pads (72 bpm).
    chords = [("C4 E4 G4", 4), ("A3 C4 E4", 4), ("F3 A3 C4", 4), ("G3 B3 D4", 4)]
    melody = [("E5", 1), ("G5", 1), ("A5", 2), ("G5", 1), ("E5", 1), ("C5", 2), ("D5", 1), ("E5", 1), ("F5", 2),
              ("E5", 1), ("D5", 1), ("B4", 2)]
    track(os.path.join(CONTENT, "Audio/Story/cafe.ogg"), 60 / 72,
          [(repeat(chords, 2), "sine", 0.18, (0.4, 1.2)), (repeat(melody + [("-", 2)] * 2, 2), "pluck", 0.5)])
    # Episode 2, the lantern festival: a pentatonic dance of bells over a drone (104 bpm).
    bells = [("D5", 1), ("E5", 1), ("G5", 1), ("A5", 1), ("G5", 2), ("E5", 1), ("D5", 1), ("B4", 1), ("D5", 1),
             ("E5", 2), ("A4", 2), ("-", 1), ("G5", 1), ("A5", 1), ("B5", 1), ("A5", 2), ("G5", 2)]
    drone = [("D3 A3", 8), ("G3 D4", 4), ("A3 E4", 4), ("D3 A3", 8)]
    track(os.path.join(CONTENT, "Audio/Story/festival.ogg"), 60 / 104,
          [(repeat(bells, 2), "pluck", 0.5), (repeat(drone, 2), "triangle", 0.12, (0.3, 1.5))])
    # Episode 3, the rooftop: an arpeggio that climbs into the night (84 bpm).
    arp = []
    for chord in (("A3", "C4", "E4", "A4"), ("F3", "A3", "C4", "F4"), ("C4", "E4", "G4", "C5"), ("G3", "B3", "D4", "G4")):
        arp += [(n, 0.5) for n in chord + chord[::-1]]
    pad = [("A3 E4", 4), ("F3 C4", 4), ("C4 G4", 4), ("G3 D4", 4)]
    track(os.path.join(CONTENT, "Audio/Story/rooftop.ogg"), 60 / 84,
          [(repeat(arp, 2), "pluck", 0.45), (repeat(pad, 2), "sine", 0.2, (0.5, 1.5))])
    # Laras's harbour at sunset: a breezy sea shanty of plucks over a rocking bass (92 bpm).
    shanty = [("A4", 1), ("C5", 1), ("E5", 1), ("D5", 2), ("C5", 1), ("B4", 1), ("G4", 1), ("B4", 1), ("C5", 3),
              ("E5", 1), ("F5", 1), ("E5", 1), ("D5", 2), ("B4", 1), ("A4", 3)]
    rock = [("A2 E3", 3), ("F2 C3", 3), ("G2 D3", 3), ("E2 B2", 3), ("A2 E3", 6)]
    track(os.path.join(CONTENT, "Audio/Story/harbour.ogg"), 60 / 92,
          [(repeat(shanty, 2), "pluck", 0.5), (repeat(rock, 2), "triangle", 0.16, (0.05, 0.8))])
    # Sekar's café after closing: slow seventh chords and a few soft notes (66 bpm).
    sevenths = [("D3 F3 A3 C4", 4), ("G3 B3 D4 F4", 4), ("C3 E3 G3 B3", 4), ("A2 C3 E3 G3", 4)]
    soft = [("A4", 2), ("-", 1), ("C5", 1), ("B4", 2), ("-", 2), ("G4", 2), ("E4", 1), ("G4", 1), ("A4", 4)]
    track(os.path.join(CONTENT, "Audio/Story/cafe_night.ogg"), 60 / 66,
          [(repeat(sevenths, 2), "sine", 0.16, (0.6, 1.6)), (repeat(soft, 2), "pluck", 0.4)])
    # Dinda's rooftop under the stars: a high, twinkling arpeggio over a still pad (76 bpm).
    twinkle = []
    for chord in (("E5", "G5", "B5", "E6"), ("C5", "E5", "G5", "C6"), ("D5", "F#5", "A5", "D6"), ("B4", "D5", "F#5", "B5")):
        twinkle += [(n, 0.5) for n in chord + chord[1:3][::-1]]
    still = [("E3 B3", 3), ("C3 G3", 3), ("D3 A3", 3), ("B2 F#3", 3)]
    track(os.path.join(CONTENT, "Audio/Story/stargaze.ogg"), 60 / 76,
          [(repeat(twinkle, 2), "sine", 0.35, (0.005, 0.35)), (repeat(still, 2), "sine", 0.18, (0.5, 1.2))])
    # The episode map and the result screens: a light music-box waltz (96 bpm).
    box = [("C6", 1), ("E6", 1), ("G6", 1), ("F6", 2), ("E6", 1), ("D6", 2), ("G5", 1), ("C6", 3),
           ("A5", 1), ("C6", 1), ("E6", 1), ("D6", 2), ("B5", 1), ("C6", 3)]
    bass = [("C4", 3), ("G3", 3), ("G3", 3), ("C4", 3), ("F3", 3), ("G3", 3), ("C4", 3)]
    track(os.path.join(CONTENT, "Audio/Music/Story.ogg"), 60 / 96,
          [(repeat(box, 2), "sine", 0.45, (0.005, 0.3)), (repeat(bass, 2), "triangle", 0.2)])

    # Effects.
    def effect(rel, seq, beat, voice, vol, extra=("reverb", "20")):
        track(os.path.join(CONTENT, rel), beat, [(seq, voice, vol, (0.002, 0.08))], extra)

    effect("Audio/Story/Sfx/SayNext.ogg", [("A5", 1)], 0.06, "sine", 0.4, ("highpass", "400"))
    print("music: wrote the story's music and effects under content/Audio/")


if __name__ == "__main__":
    main()
