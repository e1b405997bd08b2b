#!/usr/bin/env python3
"""Synthesises the game's sound clips as 16-bit mono 22050 Hz WAV files.

Usage: python3 scripts/make_sounds.py [OUTPUT_DIR]   (default: assets/sounds)

Every clip comes from a fixed random seed, so running the script again gives the same files.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    """Sums tracks given as (start_seconds, samples) pairs."""
    length = max(int(start * RATE) + len(samples) for start, samples in tracks)
    out = [0.0] * length
    for start, samples in tracks:
        offset = int(start * RATE)
        for i, s in enumerate(samples):
            out[offset + i] += s
    return out


def scale(samples, gain):
    return [s * gain for s in samples]


def envelope(n, attack, decay, sustain_level=0.0, release=0.0):
    """Attack to 1, exponential-ish decay to sustain, linear release over the last `release` s."""
    a = max(1, int(attack * RATE))
    r = int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            v = i / a
        else:
            t = (i - a) / RATE
            v = sustain_level + (1.0 - sustain_level) * math.exp(-t / max(decay, 1e-4))
        if r and i > n - r:
            v *= (n - i) / r
        out.append(v)
    return out


def apply(samples, env):
    return [s * e for s, e in zip(samples, env)]


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def tone(freq, seconds, shape="sine", phase=0.0, vibrato=0.0, vibrato_rate=5.0, glide_to=None):
    """Oscillator with optional vibrato (in semitones) and a linear frequency glide."""
    n = int(seconds * RATE)
    out = []
    ph = phase
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / max(1, n - 1))
        if vibrato:
            f *= 2.0 ** (vibrato * math.sin(TAU * vibrato_rate * t) / 12.0)
        ph += f / RATE
        x = ph % 1.0
        if shape == "sine":
            out.append(math.sin(TAU * x))
        elif shape == "square":
            out.append(1.0 if x < 0.5 else -1.0)
        elif shape == "saw":
            out.append(2.0 * x - 1.0)
        elif shape == "triangle":
            out.append(4.0 * abs(x - 0.5) - 1.0)
    return out


class Biquad:
    """RBJ cookbook filter; enough for low-pass, high-pass and band-pass shaping."""

    def __init__(self, kind, freq, q=0.707):
        w = TAU * min(freq, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        c = math.cos(w)
        if kind == "lowpass":
            b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
        elif kind == "highpass":
            b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
        elif kind == "bandpass":
            b = [alpha, 0.0, -alpha]
        else:
            raise ValueError(kind)
        a0 = 1 + alpha
        self.b = [x / a0 for x in b]
        self.a = [-2 * c / a0, (1 - alpha) / a0]
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def step(self, x):
        y = self.b[0] * x + self.b[1] * self.x1 + self.b[2] * self.x2
        y -= self.a[0] * self.y1 + self.a[1] * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def filtered(samples, kind, freq, q=0.707):
    f = Biquad(kind, freq, q)
    return [f.step(s) for s in samples]


def swept(samples, kind, f_start, f_end, q=0.707, block=64):
    """Filter whose cut-off moves exponentially from f_start to f_end."""
    out = []
    n = len(samples)
    state = None
    for start in range(0, n, block):
        t = start / max(1, n - 1)
        f = f_start * (f_end / f_start) ** t
        nf = Biquad(kind, f, q)
        if state:
            nf.x1, nf.x2, nf.y1, nf.y2 = state
        for s in samples[start:start + block]:
            out.append(nf.step(s))
        state = (nf.x1, nf.x2, nf.y1, nf.y2)
    return out


def pluck(freq, seconds, rng, damping=0.996):
    """Karplus-Strong string: a bow string or a twang."""
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    for i in range(int(seconds * RATE)):
        j = i % period
        nxt = buf[(j + 1) % period]
        v = buf[j]
        buf[j] = damping * 0.5 * (v + nxt)
        out.append(v)
    return out


def metal(freqs, decays, seconds, rng):
    """Inharmonic partials with separate decays: blades and pickaxes."""
    n = int(seconds * RATE)
    parts = []
    for f, d in zip(freqs, decays):
        ph = rng.random()
        amp = rng.uniform(0.5, 1.0)
        parts.append([amp * math.sin(TAU * (f * i / RATE + ph)) * math.exp(-(i / RATE) / d)
                      for i in range(n)])
    return [sum(p[i] for p in parts) for i in range(n)]


def brass(freq, seconds, vibrato=0.08, brightness=1.0):
    """Additive brass: upper harmonics swell with loudness, which is what makes it sound blown."""
    n = int(seconds * RATE)
    env = envelope(n, 0.06, 0.5, 0.75, min(0.15, seconds * 0.4))
    out = []
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * 2.0 ** ((vibrato * min(1.0, t / 0.3)) * math.sin(TAU * 5.2 * t) / 12.0)
        ph += f / RATE
        e = env[i]
        s = 0.0
        for h in range(1, 9):
            weight = (e * brightness) ** (0.6 * (h - 1)) / h
            s += weight * math.sin(TAU * h * ph)
        out.append(s * e)
    return out


def formant_voice(pitch, seconds, formants, rng, glide=0.0, breath=0.05):
    """Short shouted syllable: a pulse source through vowel resonances."""
    n = int(seconds * RATE)
    src = []
    ph = 0.0
    for i in range(n):
        t = i / n
        f = pitch * (1.0 + glide * t) * (1.0 + 0.01 * math.sin(TAU * 6 * i / RATE))
        ph += f / RATE
        x = ph % 1.0
        src.append((1.0 - 2.0 * x) * 0.7 + breath * rng.uniform(-1, 1))
    out = [0.0] * n
    for freq, q, gain in formants:
        band = filtered(src, "bandpass", freq, q)
        for i in range(n):
            out[i] += gain * band[i]
    env = envelope(n, 0.02, seconds * 0.45, 0.2, seconds * 0.35)
    return apply(out, env)


def normalise(samples, peak=0.89):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def fade_edges(samples, fade_in=0.002, fade_out=0.01):
    n = len(samples)
    fi = max(1, int(fade_in * RATE))
    fo = max(1, int(fade_out * RATE))
    out = list(samples)
    for i in range(min(fi, n)):
        out[i] *= i / fi
    for i in range(min(fo, n)):
        out[n - 1 - i] *= i / fo
    return out


def write_wav(path, samples):
    samples = fade_edges(normalise(samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767))
                               for s in samples))


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """'C4', 'G#3', 'Bb4' to Hz."""
    semis = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---------------------------------------------------------------- the clips


def make_click(rng):
    n = int(0.06 * RATE)
    body = apply(tone(1900, 0.06, "sine"), envelope(n, 0.001, 0.012))
    tick = apply(filtered(noise(0.06, rng), "highpass", 3000), envelope(n, 0.0005, 0.003))
    return mix((0, body), (0, scale(tick, 0.6)))


VOWELS = {
    "a": [(800, 6, 1.0), (1200, 8, 0.6), (2500, 10, 0.25)],
    "o": [(500, 6, 1.0), (900, 8, 0.55), (2400, 10, 0.15)],
    "e": [(450, 6, 1.0), (1900, 9, 0.5), (2600, 10, 0.3)],
    "u": [(350, 6, 1.0), (700, 8, 0.4), (2300, 10, 0.1)],
}


def make_ready(pitch, vowels, rng, glide=-0.15, syllable=0.22, gap=0.04):
    """'Hup-ho!': one or two shouted syllables."""
    tracks = []
    at = 0.0
    for v in vowels:
        tracks.append((at, formant_voice(pitch, syllable, VOWELS[v], rng, glide)))
        at += syllable + gap
        pitch *= 1.12
    return mix(*tracks)


def make_ready_robot(rng):
    tracks = []
    for k, (f, d) in enumerate([(660, 0.08), (990, 0.08), (1320, 0.16)]):
        sq = filtered(tone(f, d, "square"), "lowpass", 3500)
        ring = tone(f * 1.5, d, "sine")
        beep = [a * (0.6 + 0.4 * b) for a, b in zip(sq, ring)]
        tracks.append((k * 0.1, apply(beep, envelope(len(beep), 0.003, d, 0.6, 0.02))))
    return mix(*tracks)


def make_ready_goblin(rng):
    tracks = []
    for k in range(3):
        pitch = 330 + 40 * k
        tracks.append((k * 0.13, formant_voice(pitch, 0.11, VOWELS["e"], rng, 0.2, breath=0.2)))
    return mix(*tracks)


def make_ready_wizard(rng):
    tracks = []
    for k, name in enumerate(["C5", "E5", "G5", "C6", "E6"]):
        f = hz(name)
        n = int(0.9 * RATE)
        s = [a + 0.5 * b for a, b in zip(tone(f, 0.9, "sine", vibrato=0.1, vibrato_rate=7),
                                         tone(f * 1.003, 0.9, "triangle"))]
        tracks.append((k * 0.07, apply(s, envelope(n, 0.01, 0.35))))
    shimmer = apply(filtered(noise(1.3, rng), "bandpass", 6000, 2), envelope(int(1.3 * RATE), 0.2, 0.3))
    return mix(*tracks, (0, scale(shimmer, 0.3)))


def make_horn(notes, rng):
    tracks = []
    at = 0.0
    for name, dur in notes:
        f = hz(name)
        tracks.append((at, brass(f, dur, vibrato=0.12, brightness=0.8)))
        tracks.append((at, scale(brass(f * 1.004, dur, vibrato=0.1, brightness=0.7), 0.7)))
        at += dur * 0.92
    body = mix(*tracks)
    # A little room so the horn sounds like it is blown across a field.
    echo = [0.0] * int(0.12 * RATE) + scale(body, 0.25)
    return mix((0, body), (0, filtered(echo, "lowpass", 1800)))


def make_fanfare(melody, chord, rng):
    tracks = []
    at = 0.0
    for name, dur in melody:
        tracks.append((at, brass(hz(name), dur, vibrato=0.05, brightness=1.0)))
        at += dur
    for name in chord:
        tracks.append((at, scale(brass(hz(name), 1.4, vibrato=0.1, brightness=0.9), 0.6)))
    n = int(1.4 * RATE)
    roll = apply(filtered(noise(1.4, rng), "bandpass", 200, 1.5), envelope(n, 0.01, 0.4))
    cymbal = apply(filtered(noise(1.4, rng), "highpass", 5000), envelope(n, 0.001, 0.5))
    tracks.append((at, scale(roll, 0.8)))
    tracks.append((at, scale(cymbal, 0.25)))
    return mix(*tracks)


def make_defeat(rng):
    tracks = []
    at = 0.0
    for name, dur in [("G3", 0.45), ("F#3", 0.45), ("F3", 0.45), ("E3", 1.3)]:
        tracks.append((at, brass(hz(name), dur, vibrato=0.25 if dur > 1 else 0.05, brightness=0.6)))
        tracks.append((at, scale(brass(hz(name) / 2, dur, brightness=0.5), 0.5)))
        at += dur
    return mix(*tracks)


def make_sword(rng):
    base = rng.uniform(1800, 2600)
    ratios = [1.0, 1.47, 2.09, 2.76, 3.51, 4.33]
    freqs = [base * r * rng.uniform(0.97, 1.03) for r in ratios]
    decays = [rng.uniform(0.08, 0.3) for _ in freqs]
    ring = metal(freqs, decays, 0.45, rng)
    n = len(ring)
    scrape = apply(filtered(noise(0.45, rng), "bandpass", rng.uniform(3000, 5000), 1.2),
                   envelope(n, 0.001, rng.uniform(0.02, 0.05)))
    thud = apply(tone(rng.uniform(140, 200), 0.45, "sine", glide_to=80), envelope(n, 0.001, 0.03))
    return mix((0, ring), (0, scale(scrape, 1.5)), (0, scale(thud, 0.6)))


def make_splat(rng):
    dur = rng.uniform(0.3, 0.45)
    n = int(dur * RATE)
    wet = swept(noise(dur, rng), "lowpass", rng.uniform(2500, 3500), 200, q=2.0)
    wet = apply(wet, envelope(n, 0.002, dur * 0.25))
    thump = apply(tone(rng.uniform(90, 130), dur, "sine", glide_to=40), envelope(n, 0.001, 0.06))
    drops = []
    for _ in range(rng.randint(3, 6)):
        d = rng.uniform(0.03, 0.06)
        blip = apply(tone(rng.uniform(600, 1400), d, "sine", glide_to=rng.uniform(200, 400)),
                     envelope(int(d * RATE), 0.002, d / 3))
        drops.append((rng.uniform(0.03, dur - d), scale(blip, 0.3)))
    return mix((0, wet), (0, scale(thump, 0.8)), *drops)


def make_clink(rng):
    base = rng.uniform(2800, 3800)
    freqs = [base, base * 2.31, base * 3.07]
    ring = metal(freqs, [0.12, 0.06, 0.04], 0.3, rng)
    n = len(ring)
    chip = apply(filtered(noise(0.3, rng), "bandpass", 1500, 1.0), envelope(n, 0.0005, 0.01))
    return mix((0, ring), (0, scale(chip, 1.2)))


def make_arrow(rng):
    dur = 0.45
    n = int(dur * RATE)
    twang = apply(pluck(rng.uniform(110, 150), dur, rng, 0.993), envelope(n, 0.001, 0.12))
    whoosh = swept(noise(dur, rng), "bandpass", 3500, 900, q=3.0)
    whoosh = apply(whoosh, envelope(n, 0.06, 0.12))
    return mix((0, scale(twang, 0.7)), (0.02, scale(whoosh, 2.5)))


def make_explosion(rng):
    dur = 1.6
    n = int(dur * RATE)
    rumble = swept(noise(dur, rng), "lowpass", 2200, 120, q=0.9)
    rumble = apply(rumble, envelope(n, 0.003, 0.45))
    boom = apply(tone(75, dur, "sine", glide_to=28), envelope(n, 0.002, 0.35))
    crack = apply(filtered(noise(dur, rng), "highpass", 2500), envelope(n, 0.0005, 0.04))
    debris = []
    for _ in range(12):
        d = 0.04
        debris.append((rng.uniform(0.1, 1.0),
                       scale(apply(filtered(noise(d, rng), "bandpass", rng.uniform(800, 2500), 4),
                                   envelope(int(d * RATE), 0.001, 0.01)), rng.uniform(0.1, 0.3))))
    return mix((0, rumble), (0, scale(boom, 1.2)), (0, scale(crack, 0.5)), *debris)


def make_energy_ball(rng):
    dur = 0.8
    n = int(dur * RATE)
    sweep = tone(300, dur, "sine", vibrato=1.5, vibrato_rate=11, glide_to=900)
    buzz = filtered(tone(150, dur, "saw", glide_to=450), "lowpass", 1200)
    trem = [0.6 + 0.4 * math.sin(TAU * 18 * i / RATE) for i in range(n)]
    body = [(a + 0.4 * b) * t for a, b, t in zip(sweep, buzz, trem)]
    return apply(body, envelope(n, 0.05, 0.35, 0.0, 0.2))


def make_summon(rng):
    dur = 1.5
    n = int(dur * RATE)
    wind = apply(swept(noise(dur, rng), "bandpass", 2500, 300, q=4.0), envelope(n, 0.3, 0.6))
    tracks = [(0, scale(wind, 3.0))]
    for name in ["D3", "F3", "A3", "C#4"]:
        f = hz(name)
        v = [a + 0.5 * b for a, b in zip(tone(f, dur, "triangle", vibrato=0.15, vibrato_rate=4),
                                         tone(f * 0.995, dur, "sine"))]
        tracks.append((0.1, scale(apply(v, envelope(n, 0.4, 0.6, 0.0, 0.3)), 0.35)))
    bones = []
    for k in range(5):
        d = 0.03
        clack = apply(filtered(noise(d, rng), "bandpass", rng.uniform(1500, 2200), 6),
                      envelope(int(d * RATE), 0.001, 0.008))
        bones.append((0.7 + 0.09 * k + rng.uniform(0, 0.03), scale(clack, 0.5)))
    return mix(*tracks, *bones)


def make_coin(rng):
    a = apply(tone(hz("B5"), 0.08, "square"), envelope(int(0.08 * RATE), 0.001, 0.5, 0.8))
    b = apply(tone(hz("E6"), 0.4, "square"), envelope(int(0.4 * RATE), 0.001, 0.15))
    return filtered(mix((0, a), (0.075, b)), "lowpass", 6000)


def build_all():
    clips = {
        "click": make_click,
        "ready_soldier_1": lambda r: make_ready(150, "ao", r),
        "ready_soldier_2": lambda r: make_ready(170, "u", r, glide=-0.25, syllable=0.3),
        "ready_soldier_3": lambda r: make_ready(135, "eo", r),
        "ready_low": lambda r: make_ready(82, "o", r, glide=-0.2, syllable=0.38),
        "ready_robot": make_ready_robot,
        "ready_goblin": make_ready_goblin,
        "ready_wizard": make_ready_wizard,
        "battle_start_1": lambda r: make_horn([("G3", 0.55), ("C4", 1.4)], r),
        "battle_start_2": lambda r: make_horn([("C4", 0.3), ("C4", 0.3), ("G4", 1.3)], r),
        "victory_1": lambda r: make_fanfare(
            [("C4", 0.15), ("E4", 0.15), ("G4", 0.15), ("C5", 0.45), ("G4", 0.15), ("C5", 0.3)],
            ["C4", "E4", "G4", "C5"], r),
        "victory_2": lambda r: make_fanfare(
            [("G4", 0.13), ("G4", 0.13), ("G4", 0.13), ("Eb5", 0.5), ("F5", 0.3), ("G5", 0.3)],
            ["Eb4", "G4", "Bb4", "Eb5"], r),
        "defeat": make_defeat,
        "explosion": make_explosion,
        "energy_ball": make_energy_ball,
        "summon": make_summon,
        "coin": make_coin,
    }
    for i in range(1, 6):
        clips[f"sword_{i}"] = make_sword
    for i in range(1, 5):
        clips[f"splat_{i}"] = make_splat
    for i in range(1, 4):
        clips[f"mine_clink_{i}"] = make_clink
    for i in range(1, 3):
        clips[f"arrow_shot_{i}"] = make_arrow
    return clips


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    for index, (name, make) in enumerate(sorted(build_all().items())):
        rng = random.Random(f"siegeline-{name}-{index}")
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, make(rng))
        total += os.path.getsize(path)
        print(f"{name}.wav {os.path.getsize(path) // 1024} KiB")
    print(f"total {total // 1024} KiB in {out_dir}")


if __name__ == "__main__":
    main()
