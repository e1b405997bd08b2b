#!/usr/bin/env python3
"""Writes Siegeline's music as MIDI files and, with a General MIDI soundfont, renders them.

    make_music.py OUT_DIR [--render SOUNDFONT] [--fluidsynth PROGRAM]

Three pieces, written for this game note by note below: "music_menu" (the menus and the map, a
calm march in D major), "music_battle" (the battles, a driving D minor ostinato with drums and
brass) and "music_outro" (the ending, a slow hymn in F major). Each is written as OUT_DIR/NAME.mid;
with --render each is played by fluidsynth into OUT_DIR/NAME.wav, the tail that rings past the
last bar is folded back onto the start so that the clip loops without a seam, and the whole is
scaled to a peak of -6 dBFS, leaving the sound effects room in the mix.
"""

import argparse
import array
import os
import struct
import subprocess
import sys
import tempfile
import wave

TICKS = 480  # per quarter note
RATE = 44100
PEAK = 0.5   # -6 dBFS

# General MIDI programs (0-based) and the drum channel.
STRINGS, HARP, FLUTE, HORN, TRUMPET, TROMBONE, TIMPANI, CHOIR, CELLO, PIZZICATO = \
    48, 46, 73, 60, 56, 57, 47, 52, 42, 45
DRUMS = 9
KICK, SNARE, CRASH, TOM_LOW, TOM_HIGH = 36, 38, 49, 45, 50

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'D4', 'F#3', 'Bb2' as a MIDI note number."""
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE[letter] + shift


class Track:
    def __init__(self, channel, program=None, volume=100, pan=64):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        self.events.append((0, 0, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, 0, bytes([0xB0 | channel, 10, pan])))

    def note(self, start, length, note, velocity=90):
        n = pitch(note) if isinstance(note, str) else note
        self.events.append((int(start), 2, bytes([0x90 | self.channel, n, velocity])))
        self.events.append((int(start + length) - 1, 1, bytes([0x80 | self.channel, n, 0])))

    def chord(self, start, length, notes, velocity=80):
        for n in notes:
            self.note(start, length, n, velocity)

    def data(self):
        out = bytearray()
        last = 0
        for tick, _, event in sorted(self.events, key=lambda e: (e[0], e[1])):
            out += varlen(tick - last) + event
            last = tick
        out += varlen(0) + b"\xff\x2f\x00"
        return bytes(out)


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def midi(tracks, bpm):
    tempo = bytearray(varlen(0) + b"\xff\x51\x03" + struct.pack(">I", 60000000 // bpm)[1:])
    tempo += varlen(0) + b"\xff\x2f\x00"
    chunks = [bytes(tempo)] + [t.data() for t in tracks]
    out = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS)
    for c in chunks:
        out += b"MTrk" + struct.pack(">I", len(c)) + c
    return out


BAR = 4 * TICKS
Q, E, H = TICKS, TICKS // 2, TICKS * 2


def menu():
    """A calm march: strings hold the chords, the harp rolls them, the flute sings above."""
    bpm = 84
    progression = [  # one chord a bar, twice round
        ["D3", "A3", "D4", "F#4"], ["B2", "F#3", "B3", "D4"], ["G2", "D3", "G3", "B3"],
        ["A2", "E3", "A3", "C#4"], ["D3", "A3", "D4", "F#4"], ["G2", "D3", "G3", "B3"],
        ["E3", "B3", "E4", "G4"], ["A2", "E3", "A3", "C#4"]] * 2
    melody = [  # (beat in the bar, length in beats, note), bar by bar
        [(0, 1.5, "F#5"), (1.5, 0.5, "E5"), (2, 1, "D5"), (3, 1, "A4")],
        [(0, 2, "B4"), (2, 1, "D5"), (3, 1, "F#5")],
        [(0, 1.5, "G5"), (1.5, 0.5, "F#5"), (2, 1, "E5"), (3, 1, "D5")],
        [(0, 3, "E5"), (3, 1, "C#5")],
        [(0, 1, "D5"), (1, 1, "F#5"), (2, 1, "A5"), (3, 1, "F#5")],
        [(0, 2, "G5"), (2, 1, "B5"), (3, 1, "G5")],
        [(0, 1.5, "E5"), (1.5, 0.5, "F#5"), (2, 1, "G5"), (3, 1, "B4")],
        [(0, 2, "C#5"), (2, 2, "E5")],
        [(0, 1.5, "A5"), (1.5, 0.5, "G5"), (2, 1, "F#5"), (3, 1, "D5")],
        [(0, 2, "D5"), (2, 1, "B4"), (3, 1, "D5")],
        [(0, 1, "B4"), (1, 1, "D5"), (2, 1, "G5"), (3, 1, "F#5")],
        [(0, 3, "E5"), (3, 1, "A4")],
        [(0, 2, "F#5"), (2, 1, "E5"), (3, 1, "D5")],
        [(0, 1, "B4"), (1, 1, "D5"), (2, 2, "G5")],
        [(0, 1.5, "G5"), (1.5, 0.5, "F#5"), (2, 1, "E5"), (3, 1, "G5")],
        [(0, 2, "E5"), (2, 2, "C#5")]]
    strings = Track(0, STRINGS, 78, 50)
    harp = Track(1, HARP, 72, 84)
    flute = Track(2, FLUTE, 92, 64)
    bass = Track(3, CELLO, 80, 44)
    for bar, chord in enumerate(progression):
        t = bar * BAR
        strings.chord(t, BAR, chord[1:], 58)
        bass.note(t, H, chord[0], 76)
        bass.note(t + H, H, chord[0], 66)
        roll = chord + [chord[2] if len(chord) > 2 else chord[0]]
        for i in range(8):
            n = pitch(roll[i % 4]) + (12 if i >= 4 else 0)
            harp.note(t + i * E, E * 2, n, 62 if i % 2 else 72)
        for beat, length, note in melody[bar]:
            flute.note(t + beat * Q, length * Q, note, 84)
    return [strings, harp, flute, bass], bpm, len(progression)


def battle():
    """Battle: strings drive eighths in D minor, brass calls over them, drums keep the march."""
    bpm = 132
    roots = ["D2", "D2", "Bb1", "C2", "D2", "D2", "F2", "A1"] * 2
    chords = {"D2": ["D3", "F3", "A3"], "Bb1": ["Bb2", "D3", "F3"], "C2": ["C3", "E3", "G3"],
              "F2": ["F3", "A3", "C4"], "A1": ["A2", "C#3", "E3"]}
    call = [  # brass, bar by bar
        [(0, 1, "D4"), (1, 0.5, "D4"), (1.5, 0.5, "E4"), (2, 2, "F4")],
        [(0, 1, "A4"), (1, 1, "G4"), (2, 2, "F4")],
        [(0, 1.5, "F4"), (1.5, 0.5, "E4"), (2, 2, "D4")],
        [(0, 2, "E4"), (2, 2, "G4")],
        [(0, 1, "D4"), (1, 0.5, "D4"), (1.5, 0.5, "E4"), (2, 2, "F4")],
        [(0, 1, "A4"), (1, 1, "C5"), (2, 2, "A4")],
        [(0, 1.5, "C5"), (1.5, 0.5, "Bb4"), (2, 1, "A4"), (3, 1, "F4")],
        [(0, 3, "E4"), (3, 1, "C#4")]]
    strings = Track(0, STRINGS, 84, 44)
    brass = Track(1, HORN, 96, 76)
    trumpet = Track(2, TRUMPET, 80, 70)
    low = Track(3, TROMBONE, 84, 56)
    timpani = Track(4, TIMPANI, 90, 64)
    drums = Track(DRUMS, None, 88, 64)
    for bar, root in enumerate(roots):
        t = bar * BAR
        chord = chords[root]
        for i in range(8):
            n = chord[0] if i % 4 == 0 else chord[1 + i % 2]
            strings.note(t + i * E, E, pitch(n) + 12, 80 if i % 2 == 0 else 64)
        low.note(t, H, root, 78)
        low.note(t + H, Q, root, 70)
        low.note(t + H + Q, Q, pitch(root) + 7, 70)
        timpani.note(t, Q, pitch(root) + 12, 96)
        timpani.note(t + H, E, pitch(root) + 12, 78)
        timpani.note(t + H + E, E, pitch(root) + 12, 70)
        drums.note(t, E, KICK, 100)
        drums.note(t + Q, E, SNARE, 84)
        drums.note(t + H, E, KICK, 92)
        drums.note(t + H + E, E, KICK, 72)
        drums.note(t + 3 * Q, E, SNARE, 88)
        if bar % 4 == 3:
            for i in range(4):
                drums.note(t + 3 * Q + i * (E // 2), E // 2, TOM_HIGH if i < 2 else TOM_LOW, 80)
        if bar % 8 == 0:
            drums.note(t, H, CRASH, 76)
        line = call[bar % 8]
        player = brass if bar < 8 else trumpet
        for beat, length, note in line:
            player.note(t + beat * Q, length * Q, note, 92)
            if bar >= 8:
                brass.note(t + beat * Q, length * Q, pitch(note) - 12, 78)
    return [strings, brass, trumpet, low, timpani, drums], bpm, len(roots)


def outro():
    """The ending: a slow hymn, choir and strings, the horn leading."""
    bpm = 72
    progression = [["F2", "C3", "F3", "A3"], ["D2", "A2", "D3", "F3"], ["Bb1", "F2", "Bb2", "D3"],
                   ["C2", "G2", "C3", "E3"], ["F2", "C3", "F3", "A3"], ["Bb1", "F2", "Bb2", "D3"],
                   ["G1", "D2", "G2", "Bb2"], ["C2", "G2", "C3", "E3"]] * 2
    tune = [[(0, 2, "A4"), (2, 1, "G4"), (3, 1, "F4")], [(0, 3, "F4"), (3, 1, "A4")],
            [(0, 2, "Bb4"), (2, 1, "A4"), (3, 1, "G4")], [(0, 4, "G4")],
            [(0, 2, "C5"), (2, 1, "A4"), (3, 1, "F4")], [(0, 2, "D5"), (2, 2, "Bb4")],
            [(0, 1, "A4"), (1, 1, "G4"), (2, 2, "D4")], [(0, 4, "E4")],
            [(0, 2, "A4"), (2, 1, "C5"), (3, 1, "A4")], [(0, 3, "F4"), (3, 1, "D4")],
            [(0, 2, "F4"), (2, 1, "G4"), (3, 1, "A4")], [(0, 4, "G4")],
            [(0, 2, "A4"), (2, 1, "Bb4"), (3, 1, "C5")], [(0, 2, "D5"), (2, 2, "F4")],
            [(0, 2, "G4"), (2, 1, "A4"), (3, 1, "G4")], [(0, 4, "F4")]]
    choir = Track(0, CHOIR, 70, 54)
    strings = Track(1, STRINGS, 74, 76)
    horn = Track(2, HORN, 90, 64)
    bass = Track(3, CELLO, 78, 44)
    for bar, chord in enumerate(progression):
        t = bar * BAR
        choir.chord(t, BAR, chord[1:], 56)
        strings.chord(t, H, [pitch(n) + 12 for n in chord[2:]], 52)
        strings.chord(t + H, H, [pitch(n) + 12 for n in chord[1:3]], 50)
        bass.note(t, BAR, chord[0], 72)
        for beat, length, note in tune[bar]:
            horn.note(t + beat * Q, length * Q, note, 82)
    return [choir, strings, horn, bass], bpm, len(progression)


PIECES = {"music_menu": menu, "music_battle": battle, "music_outro": outro}


def fold_loop(samples, channels, loop_frames):
    """The ring past the loop's end, added onto its start: the clip then repeats seamlessly."""
    loop = loop_frames * channels
    body = [float(v) for v in samples[:loop]]
    body += [0.0] * (loop - len(body))
    for i, v in enumerate(samples[loop:]):
        body[i % loop] += v
    return body


def render(mid, wav, soundfont, fluidsynth, loop_seconds):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        subprocess.run([fluidsynth, "-ni", "-g", "0.6", "-r", str(RATE), "-F", raw, soundfont,
                        mid], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with wave.open(raw, "rb") as f:
            channels = f.getnchannels()
            if f.getsampwidth() != 2:
                raise SystemExit(f"{raw}: expected 16-bit samples")
            samples = array.array("h", f.readframes(f.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    body = fold_loop(samples, channels, int(round(loop_seconds * RATE)))
    peak = max(1.0, max(abs(v) for v in body))
    gain = PEAK * 32767 / peak
    out = array.array("h", (int(round(v * gain)) for v in body))
    if sys.byteorder == "big":
        out.byteswap()
    with wave.open(wav, "wb") as f:
        f.setnchannels(channels)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(out.tobytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--render", metavar="SOUNDFONT")
    parser.add_argument("--fluidsynth", default="fluidsynth")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, compose in PIECES.items():
        tracks, bpm, bars = compose()
        mid = os.path.join(args.out, name + ".mid")
        with open(mid, "wb") as f:
            f.write(midi(tracks, bpm))
        if args.render:
            render(mid, os.path.join(args.out, name + ".wav"), args.render, args.fluidsynth,
                   bars * 4 * 60.0 / bpm)
    return 0


if __name__ == "__main__":
    sys.exit(main())
