"""Tidebite's music, composed here as MIDI and rendered with fluidsynth and the
Debian General MIDI sound font (FluidR3_GM).

- menu_theme: a bouncy, tongue-in-cheek oom-pah ditty in F major (marimba,
  tuba, pizzicato, clarinet, whistle) with a sneaky "shark" bridge.
- level_theme: driving, playful surf rock in A minor (tremolo surf guitar,
  picked bass, power chords, organ, brass) with a semitone-shark breakdown.
- stings: completed fanfare, sad-trombone fail, harp-and-choir revive, and the
  splash-screen logo jingle.

Loops are rendered twice in a row and the second pass is cut out at the exact
loop length, so reverb tails and ringing notes from the previous pass are
already present at the start and the loop point is seamless.
"""
import os
import struct
import subprocess
import numpy as np

SF2 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
PPQ = 480
SR = 44100
DRUMS = 9

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'C4' -> 60, 'F#3', 'Bb2'."""
    n = NOTE[name[0]]
    i = 1
    while i < len(name) and name[i] in "#b":
        n += 1 if name[i] == "#" else -1
        i += 1
    return n + 12 * (int(name[i:]) + 1)


# ------------------------------------------------------------------ MIDI file

def vlq(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


class Song:
    def __init__(self, bpm, seed=1):
        self.bpm = bpm
        self.events = {}  # channel -> list of (tick, order, bytes)
        self.rng = np.random.default_rng(seed)

    def _ev(self, ch, beat, data, order=1):
        self.events.setdefault(ch, []).append((int(round(beat * PPQ)), order, bytes(data)))

    def program(self, ch, prog, beat=0.0):
        self._ev(ch, beat, [0xC0 | ch, prog], 0)

    def cc(self, ch, beat, num, val):
        self._ev(ch, beat, [0xB0 | ch, num, int(max(0, min(127, val)))], 0)

    def bend_range(self, ch, semis, beat=0.0):
        for num, val in [(101, 0), (100, 0), (6, semis), (38, 0), (101, 127), (100, 127)]:
            self.cc(ch, beat, num, val)

    def bend(self, ch, beat, semis, rng_semis=2):
        v = int(8192 + max(-1, min(1, semis / rng_semis)) * 8191)
        self._ev(ch, beat, [0xE0 | ch, v & 0x7F, v >> 7], 0)

    def note(self, ch, beat, dur, pitch, vel=90, human=6):
        if isinstance(pitch, str):
            pitch = midi(pitch)
        vel = int(max(1, min(127, vel + self.rng.integers(-human, human + 1))))
        self._ev(ch, beat, [0x90 | ch, pitch, vel], 2)
        self._ev(ch, beat + dur, [0x80 | ch, pitch, 0], 0)

    def write(self, path):
        tracks = []
        tempo = int(60_000_000 / self.bpm)
        t0 = b"\x00\xff\x51\x03" + struct.pack(">I", tempo)[1:] + b"\x00\xff\x58\x04\x04\x02\x18\x08"
        tracks.append(t0 + b"\x00\xff\x2f\x00")
        for ch in sorted(self.events):
            evs = sorted(self.events[ch], key=lambda e: (e[0], e[1]))
            data, last = b"", 0
            for tick, _, msg in evs:
                data += vlq(tick - last) + msg
                last = tick
            tracks.append(data + b"\x00\xff\x2f\x00")
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ))
            for t in tracks:
                f.write(b"MTrk" + struct.pack(">I", len(t)) + t)


# ------------------------------------------------------------------ helpers

CHORDS = {
    "F": "F A C", "Dm": "D F A", "Bb": "Bb D F", "C": "C E G", "C7": "C E G Bb", "Gm": "G Bb D",
    "A7": "A C# E G", "Am": "A C E", "G": "G B D", "E": "E G# B", "E7": "E G# B D", "D": "D F# A",
    "Em": "E G B", "G7": "G B D F",
}


def pc(n):
    return midi(n + "0") % 12


def chord_notes(sym, low, count=3):
    """Close voicing of chord sym starting at or above midi note low."""
    pcs = [pc(n) for n in CHORDS[sym].split()]
    out, p = [], low
    while len(out) < count:
        if p % 12 in pcs:
            out.append(p)
        p += 1
    return out


def root(sym, octave):
    return midi(CHORDS[sym].split()[0] + str(octave))


def melody(song, ch, beat, text, vel=95, unit=0.5, legato=0.92, tremolo=False, accent_first=True):
    """Write a melody line. Tokens: NOTE[:len] or r[:len]; len in units (eighths)."""
    for tok in text.split():
        name, _, ln = tok.partition(":")
        ln = float(ln) if ln else 1.0
        dur = ln * unit
        if name != "r":
            if tremolo:
                k = int(round(dur / 0.25))
                for i in range(k):
                    song.note(ch, beat + i * 0.25, 0.22, name, vel - (0 if i == 0 else 12))
            else:
                song.note(ch, beat, dur * legato, name, vel)
        beat += dur
    return beat


def octave_down(line):
    """The same melody line an octave lower ('E5:4 r C5' -> 'E4:4 r C4')."""
    out = []
    for tok in line.split():
        name, sep, ln = tok.partition(":")
        if name != "r":
            name = name[:-1] + str(int(name[-1]) - 1)
        out.append(name + sep + ln)
    return " ".join(out)


def bar_chords(prog):
    """'F Dm Gm/C F' -> per bar list of (chord, beats) pairs; '/' splits a bar in halves."""
    bars = []
    for b in prog.split():
        parts = b.split("/")
        bars.append([(p, 4.0 / len(parts)) for p in parts])
    return bars


# ------------------------------------------------------------------ menu theme

MENU_A = [
    "C5:2 A4 C5 F5:2 E5 D5", "D5 r D5 E5 F5:2 D5:2", "Bb4 r D5 F5 G5:2 F5 D5", "E5:3 D5 C5:2 r:2",
    "C5:2 A4 C5 F5:2 A5 G5", "F5 r E5 D5 A5:2 F5:2", "G5:2 Bb5 A5 G5:2 E5:2", "F5:4 r:2 C5 r",
]
MENU_A_CH = "F Dm Bb C F Dm Gm/C F"
MENU_B = [  # sneaky bridge, in D minor
    "A4 r A4 Bb4 A4 r F4:2", "A4 r A4 Bb4 A4 r D5:2", "G4 r Bb4 r D5 C#5 D5 r", "E5:2 C#5:2 A4:2 r:2",
    "D5 r F5 r A5 G#5 A5 r", "Bb5:2 F5 D5 Bb4:2 r:2", "G4 A4 Bb4 B4 C5 C#5 D5 D#5", "E5:2 G5:2 C5:2 r:2",
]
MENU_B_CH = "Dm Dm Gm A7 Dm Bb Gm C7"


def menu_section_rhythm(s, bar0, prog, tuba=1, pizz=2, sneaky=False, drums=True):
    for i, bar in enumerate(bar_chords(prog)):
        b = (bar0 + i) * 4
        beat = b
        for sym, ln in bar:
            r = root(sym, 2)
            fifth = chord_notes(sym, r + 6, 1)[0]
            if sneaky:
                # the shark creeps up: semitone see-saw on the tuba
                for k in range(int(ln)):
                    s.note(tuba, beat + k, 0.45, r if k % 2 == 0 else r + 1, 88)
            else:
                s.note(tuba, beat, 0.7, r, 95)
                if ln >= 2:
                    s.note(tuba, beat + 2, 0.7, fifth - 12 if fifth - 12 >= r else fifth, 85)
            for k in range(1, int(ln), 2):  # pizz 'pah' on 2 and 4
                for n in chord_notes(sym, midi("F4") - 2):
                    s.note(pizz, beat + k, 0.3, n, 70)
            beat += ln
        if drums:
            for k in range(4):
                if k % 2 == 0:
                    s.note(DRUMS, b + k, 0.1, 36, 80)
                else:
                    s.note(DRUMS, b + k, 0.1, 37, 70)
                s.note(DRUMS, b + k, 0.1, 70, 45)
                s.note(DRUMS, b + k + 0.5, 0.1, 70, 60)
        else:
            for k in range(8):
                s.note(DRUMS, b + k * 0.5, 0.1, 76 if k % 2 == 0 else 77, 55)


def menu_theme(reps=2):
    s = Song(112, seed=11)
    MAR, TUBA, PIZZ, CLAR, WHIS, GLOCK, BSN = 0, 1, 2, 3, 4, 5, 6
    for ch, p in [(MAR, 12), (TUBA, 58), (PIZZ, 45), (CLAR, 71), (WHIS, 78), (GLOCK, 9), (BSN, 70)]:
        s.program(ch, p)
    s.cc(WHIS, 0, 7, 80)
    s.cc(GLOCK, 0, 7, 70)
    s.cc(PIZZ, 0, 7, 100)
    s.bend_range(WHIS, 12)
    for r in range(reps):
        bar = r * 32
        # A: marimba tune
        menu_section_rhythm(s, bar, MENU_A_CH)
        for i, m in enumerate(MENU_A):
            melody(s, MAR, (bar + i) * 4, m, 100, legato=0.6)
        # A': clarinet takes the tune, marimba answers an octave down
        menu_section_rhythm(s, bar + 8, MENU_A_CH)
        for i, m in enumerate(MENU_A):
            melody(s, CLAR, (bar + 8 + i) * 4, m, 90, legato=0.85)
            if i % 2 == 1:
                for k, n in enumerate(chord_notes(MENU_A_CH.split()[i].split("/")[0], midi("F4"))):
                    s.note(MAR, (bar + 8 + i) * 4 + 2 + k * 0.5, 0.3, n, 75)
        # B: the shark sneaks in
        menu_section_rhythm(s, bar + 16, MENU_B_CH, sneaky=True, drums=False)
        for i, m in enumerate(MENU_B):
            melody(s, BSN, (bar + 16 + i) * 4, m, 95, legato=0.5)
        # slide whistle up into the last section (tongue in cheek)
        b = (bar + 23) * 4 + 2
        s.note(WHIS, b, 1.9, "C5", 90)
        for k in range(20):
            s.bend(WHIS, b + k * 0.09, 12 * k / 19, 12)
        s.bend(WHIS, b + 1.95, 0, 12)
        # A'': whistle tune, glockenspiel sparkles, everyone in
        menu_section_rhythm(s, bar + 24, MENU_A_CH)
        for i, m in enumerate(MENU_A):
            melody(s, WHIS, (bar + 24 + i) * 4, m, 85, legato=0.9)
            melody(s, MAR, (bar + 24 + i) * 4, m, 80, legato=0.5)
            ch0 = MENU_A_CH.split()[i].split("/")[0]
            for k, n in enumerate(chord_notes(ch0, midi("C6"), 4)):
                s.note(GLOCK, (bar + 24 + i) * 4 + k, 0.4, n, 70)
        s.note(DRUMS, (bar + 24) * 4, 1, 49, 70)
    return s, 32 * 4 * 60 / 112


# ------------------------------------------------------------------ level theme

LVL_A = [
    "E5:4 C5:2 A4:2", "B4:2 C5:2 E5:2 G5:2", "A5:4 G5:2 F5:2", "G5:3 F5 D5:4",
    "E5:4 A5:2 G5:2", "E5:2 D5:2 C5:2 D5:2", "C5:2 A4:2 B4:2 D5:2", "E5:6 G#4:2",
]
LVL_A_CH = "Am Am F G Am Am F/G E"
LVL_B = [
    "G5 E5 r G5 A5 G5 E5 C5", "D5:2 B4 D5 G5:2 F5 D5", "E5 C5 r E5 A5:2 G5 E5", "F5:3 E5 D5:2 C5:2",
    "G5 E5 r G5 C6:2 B5 A5", "B5:2 G5 D5 G5:2 A5 B5", "C6:2 A5 F5 A5:2 G5 F5", "E5:2 G#5:2 B5:2 E6:2",
]
LVL_B_CH = "C G Am F C G F E"
BASS_RIFF = [0, 0, 12, 0, -2, 0, 3, 5]  # semitones from the root, eighths


def rock_beat(s, b, variant=0, fill=False, crash=False):
    if crash:
        s.note(DRUMS, b, 1, 49, 100)
    for k in range(8):
        t = b + k * 0.5
        if fill and k >= 4:
            toms = [50, 48, 47, 45, 43, 41, 41, 36]
            s.note(DRUMS, t, 0.2, toms[(k - 4) * 2], 105)
            s.note(DRUMS, t + 0.25, 0.2, toms[(k - 4) * 2 + 1], 95)
            continue
        s.note(DRUMS, t, 0.1, 42 if variant == 0 else 51, 70 if k % 2 else 85)
        if k in (0, 3, 4) or (variant and k == 7):
            s.note(DRUMS, t, 0.1, 36, 100)
        if k in (2, 6):
            s.note(DRUMS, t, 0.1, 38, 105)


def level_bars(s, bar0, prog, ch, drums=True, fill_last=True, crash=True, riff=True, power=True, variant=0):
    BASS, GTR = ch
    bars = bar_chords(prog)
    for i, bar in enumerate(bars):
        b = (bar0 + i) * 4
        beat = b
        for sym, ln in bar:
            r = root(sym, 2) + (12 if root(sym, 2) < midi("E2") else 0)
            for k in range(int(ln * 2)):
                off = BASS_RIFF[k % 8] if riff else 0
                s.note(BASS, beat + k * 0.5, 0.42, r + off, 100 if k % 2 == 0 else 85)
                if power:
                    pr = r + 12
                    for n in (pr, pr + 7, pr + 12):
                        s.note(GTR, beat + k * 0.5, 0.3 if k % 4 != 0 else 0.45, n, 80 if k % 4 else 95)
            beat += ln
        if drums:
            rock_beat(s, b, variant, fill=fill_last and i == len(bars) - 1, crash=crash and i == 0)


def level_theme(reps=2):
    s = Song(150, seed=23)
    BASS, GTR, LEAD, ORG, BRASS, STR, TIMP = 0, 1, 2, 3, 4, 5, 6
    for ch, p in [(BASS, 34), (GTR, 29), (LEAD, 27), (ORG, 17), (BRASS, 61), (STR, 48), (TIMP, 47)]:
        s.program(ch, p)
    s.cc(GTR, 0, 7, 70)
    s.cc(LEAD, 0, 7, 110)
    s.cc(LEAD, 0, 91, 90)  # wet reverb: surf guitar
    s.cc(ORG, 0, 7, 80)
    s.cc(BRASS, 0, 7, 90)
    chs = (BASS, GTR)
    for r in range(reps):
        bar = r * 48
        # intro: bass riff alone, then drums with a fill
        for i, sym in enumerate("Am Am Am E".split()):
            b = (bar + i) * 4
            for k in range(8):
                s.note(BASS, b + k * 0.5, 0.42, root(sym, 2) + BASS_RIFF[k], 100)
                s.note(DRUMS, b + k * 0.5, 0.1, 42, 60 + 15 * (k % 2 == 0))
            if i >= 2:
                rock_beat(s, b, fill=(i == 3))
        # A twice: surf tremolo tune
        for rep in range(2):
            a0 = bar + 4 + rep * 8
            level_bars(s, a0, LVL_A_CH, chs)
            for i, m in enumerate(LVL_A):
                melody(s, LEAD, (a0 + i) * 4, m, 105, tremolo=True)
            if rep == 1:
                for i in (3, 7):
                    for n in chord_notes(LVL_A_CH.split()[i].split("/")[-1], midi("E4"), 3):
                        s.note(BRASS, (a0 + i) * 4 + 3, 0.4, n, 105)
                        s.note(BRASS, (a0 + i) * 4 + 3.5, 0.4, n, 110)
        # B: organ and lead, call and answer
        b0 = bar + 20
        level_bars(s, b0, LVL_B_CH, chs, variant=1, power=False)
        for i, m in enumerate(LVL_B):
            melody(s, LEAD, (b0 + i) * 4, m, 100, legato=0.55)
            sym = LVL_B_CH.split()[i]
            for k in (0.5, 1.5, 2.5, 3.5):
                for n in chord_notes(sym, midi("G4"), 3):
                    s.note(ORG, (b0 + i) * 4 + k, 0.3, n, 85)
        # C: breakdown - the shark is coming (semitone E-F), toms and timpani
        c0 = bar + 28
        for i in range(8):
            b = (c0 + i) * 4
            gap = 1.0 if i < 4 else 0.5
            t = 0.0
            k = 0
            while t < 4:
                n = midi("E2") if k % 2 == 0 else midi("F2")
                s.note(BASS, b + t, gap * 0.8, n, 100)
                s.note(STR, b + t, gap * 0.8, n + 12, 90)
                t += gap
                k += 1
            s.note(TIMP, b, 0.9, midi("E2"), 100)
            for k in range(4):
                s.note(DRUMS, b + k, 0.1, 41 if k % 2 == 0 else 45, 90)
                if i >= 6:  # snare build
                    for q in range(4):
                        s.note(DRUMS, b + k + q * 0.25, 0.1, 38, 60 + 8 * k + 4 * (i - 6) * 4)
            if i in (3, 7):
                for n in (midi("E4"), midi("G#4"), midi("B4")):
                    s.note(BRASS, b + 3, 0.9, n, 100)
        # A again, everything in
        a0 = bar + 36
        level_bars(s, a0, LVL_A_CH, chs)
        for i, m in enumerate(LVL_A):
            melody(s, LEAD, (a0 + i) * 4, m, 108, tremolo=True)
            melody(s, BRASS, (a0 + i) * 4, octave_down(m), 80, legato=0.8)
        # turnaround
        level_bars(s, bar + 44, "Am F G E", chs)
    return s, 48 * 4 * 60 / 150


# ------------------------------------------------------------------ stings

def sting_completed():
    s = Song(120, seed=31)
    BR, TR, XY, TIMP, STR = 0, 1, 2, 3, 4
    for ch, p in [(BR, 61), (TR, 56), (XY, 13), (TIMP, 47), (STR, 48)]:
        s.program(ch, p)
    for k, n in enumerate(["G4", "C5", "E5"]):
        s.note(TR, k / 3, 0.3, n, 110)
    s.note(TR, 1, 2.5, "G5", 115)
    for n in ["C4", "E4", "G4", "C5"]:
        s.note(BR, 1, 2.5, n, 105)
        s.note(STR, 1, 3.0, n, 90)
    for k, n in enumerate(["C6", "D6", "E6", "F6", "G6", "A6", "B6", "C7"]):
        s.note(XY, 1 + k * 0.125, 0.2, n, 90)
    for q in range(8):
        s.note(TIMP, q * 0.125, 0.12, "C3", 70 + q * 5)
    s.note(TIMP, 1, 1, "C3", 120)
    s.note(DRUMS, 1, 2, 49, 110)
    return s, 4.0


def sting_fail():
    s = Song(90, seed=32)
    TB = 0
    s.program(TB, 57)
    s.bend_range(TB, 2)
    notes = ["Bb3", "A3", "Ab3"]
    for k, n in enumerate(notes):
        s.note(TB, k * 0.75, 0.7, n, 100)
        for q in range(8):  # 'wah': expression swell per note
            s.cc(TB, k * 0.75 + q * 0.09, 11, 60 + 60 * np.sin(np.pi * q / 7))
    b = 2.25
    s.note(TB, b, 2.6, "G3", 105)
    s.cc(TB, b, 11, 110)
    for q in range(60):  # comic wobble that sags at the end
        t = b + q * 0.04
        s.bend(TB, t, 0.35 * np.sin(2 * np.pi * q * 0.04 * 5.5 * 1.5) - (0.8 * max(0, q - 40) / 20), 2)
        if q > 40:
            s.cc(TB, t, 11, 110 - (q - 40) * 4)
    s.bend(TB, b + 2.7, 0, 2)
    return s, 5.0


def sting_revive():
    s = Song(120, seed=33)
    HARP, CHOIR, GL, STR = 0, 1, 2, 3
    for ch, p in [(HARP, 46), (CHOIR, 52), (GL, 9), (STR, 49)]:
        s.program(ch, p)
    run = ["C4", "D4", "E4", "G4", "A4", "C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6"]
    for k, n in enumerate(run):
        s.note(HARP, k * 0.07, 1.5, n, 85)
    for n in ["C4", "E4", "G4", "C5"]:
        s.note(CHOIR, 1.0, 2.4, n, 95)
        s.note(STR, 1.0, 2.4, n, 80)
    for k, n in enumerate(["E6", "G6", "C7"]):
        s.note(GL, 1.0 + k * 0.25, 1.0, n, 90)
    return s, 4.5


def jingle_logo():
    s = Song(132, seed=34)
    MAR, GL, TUBA = 0, 1, 2
    for ch, p in [(MAR, 12), (GL, 9), (TUBA, 58)]:
        s.program(ch, p)
    for k, n in enumerate(["C5", "E5", "G5", "A5"]):
        s.note(MAR, k * 0.25, 0.25, n, 100)
        s.note(GL, k * 0.25, 0.25, n, 70)
    s.note(MAR, 1.0, 1.0, "C6", 110)
    s.note(GL, 1.0, 1.5, "C7", 90)
    s.note(TUBA, 1.0, 0.8, "C2", 100)
    s.note(DRUMS, 1.0, 1, 81, 80)  # triangle
    return s, 3.0


def jingle_shark_music():
    """Low 'dun-dun' for the splash-screen shark (the chomp is mixed in by build.py)."""
    s = Song(100, seed=35)
    TUBA, STR, TIMP = 0, 1, 2
    for ch, p in [(TUBA, 58), (STR, 48), (TIMP, 47)]:
        s.program(ch, p)
    for k, n in enumerate(["E2", "F2", "E2", "F2"]):
        d = [0.5, 0.5, 0.25, 0.25][k]
        t = [0, 0.6, 1.2, 1.5][k]
        s.note(TUBA, t, d, n, 105)
        s.note(STR, t, d, midi(n) + 12, 90)
    s.note(TIMP, 1.8, 0.5, "E2", 120)
    s.note(DRUMS, 1.8, 1, 57, 80)
    return s, 3.0


# ------------------------------------------------------------------ rendering

def render(song, path_wav, tmpdir, gain=0.6):
    mid = os.path.join(tmpdir, os.path.basename(path_wav) + ".mid")
    song.write(mid)
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", str(gain), "-r", str(SR), "-O", "float",
                    "-T", "wav", "-F", path_wav, SF2, mid], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return mid


def read_stereo(path):
    raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2",
                          "-r", str(SR), "-"], check=True, stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype=np.float32).reshape(-1, 2).astype(np.float64)


def render_loop(fn, tmpdir, name, gain=0.6):
    song, loop_len = fn(reps=2)
    wav = os.path.join(tmpdir, name + "_2x.wav")
    render(song, wav, tmpdir, gain)
    x = read_stereo(wav)
    L = int(round(loop_len * SR))
    return x[L:2 * L], loop_len


def render_sting(fn, tmpdir, name, gain=0.6):
    song, length = fn()
    wav = os.path.join(tmpdir, name + ".wav")
    render(song, wav, tmpdir, gain)
    x = read_stereo(wav)
    return x[: int(length * SR)]
