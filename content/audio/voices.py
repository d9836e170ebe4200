"""Cartoon voices of the beachgoers: espeak-ng speech processed with sox.

Screams are stretched, pitched up and wobbled; cries of pain are short and
bouncy. Nothing gory: yelps, "help!", "shark!", "ouch!". Also builds the crowd
panic one-shots and the crowd murmur bed used by the beach ambience.
"""
import os
import subprocess
import tempfile
import zlib
import numpy as np
import synth as S
from synth import *  # noqa: F401,F403

TMP = tempfile.mkdtemp(prefix="tidebite_voice_")


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def read_wav(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "floating-point", "-b", "32",
                          "-c", "1", "-r", str(S.SR), "-"], check=True,
                         stdout=subprocess.PIPE).stdout
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64)


def speak(text, voice, pitch=50, speed=150, effects=(), ssml_rate=None):
    """espeak-ng -> sox effects -> numpy at SR. Leading/trailing silence removed."""
    k = zlib.crc32(repr((text, voice, pitch, speed, tuple(effects), ssml_rate)).encode())
    raw = os.path.join(TMP, f"r{k}.wav")
    out = os.path.join(TMP, f"p{k}.wav")
    if ssml_rate:
        text = f"<speak><prosody rate='{ssml_rate}'>{text}</prosody></speak>"
    run(["espeak-ng", "-m", "-v", f"en-us+{voice}", "-p", str(pitch), "-s", str(speed),
         "-a", "180", "-w", raw, text])
    # -R seeds sox's dither and other randomness so a rebuild repeats exactly
    run(["sox", "-R", raw, "-r", str(S.SR), out, "silence", "1", "0.01", "0.5%", "reverse",
         "silence", "1", "0.01", "0.5%", "reverse", *effects])
    return read_wav(out)


# Each entry: (text, espeak voice, espeak pitch, speed, sox effects)
# bend: delay,cents,duration triplets make the wail rise and fall.
SCREAM_MALE = [
    ("Aaaaah!", "m3", 60, 110, ["tempo", "0.55", "pitch", "350", "bend", "0.1,250,0.3", "0.5,-500,0.5",
                                "tremolo", "7", "35"]),
    ("Shark!", "m1", 70, 140, ["tempo", "0.8", "pitch", "400", "bend", "0.05,300,0.25",
                               "tremolo", "9", "25"]),
    ("Heeelp!", "m7", 65, 100, ["tempo", "0.65", "pitch", "300", "bend", "0.1,350,0.35", "0.5,-300,0.3",
                                "tremolo", "6", "40"]),
    ("Whoa whoa!", "m3", 75, 150, ["tempo", "0.85", "pitch", "450", "tremolo", "8", "30"]),
]
SCREAM_FEMALE = [
    ("Eeeeek!", "f4", 80, 110, ["tempo", "0.55", "pitch", "350", "bend", "0.05,300,0.3", "0.5,-300,0.5",
                                "tremolo", "8", "30"]),
    ("Shark!", "f2", 85, 140, ["tempo", "0.8", "pitch", "400", "bend", "0.05,300,0.25",
                               "tremolo", "9", "25"]),
    ("Heeelp!", "f3", 80, 100, ["tempo", "0.65", "pitch", "300", "bend", "0.1,350,0.35", "0.5,-300,0.3",
                                "tremolo", "6", "40"]),
    ("Aaaaah!", "f5", 90, 110, ["tempo", "0.55", "pitch", "400", "bend", "0.1,400,0.3", "0.5,-600,0.5",
                                "tremolo", "7", "35"]),
]
PAIN_MALE = [
    ("Ouch!", "m3", 60, 170, ["pitch", "300", "bend", "0,400,0.08", "0.1,-600,0.2"]),
    ("Ow ow!", "m1", 65, 180, ["pitch", "350", "tremolo", "12", "30"]),
    ("Oof!", "m7", 55, 160, ["pitch", "250", "bend", "0,-300,0.2"]),
]
PAIN_FEMALE = [
    ("Ouch!", "f3", 80, 170, ["pitch", "350", "bend", "0,400,0.08", "0.1,-600,0.2"]),
    ("Ow ow!", "f2", 85, 180, ["pitch", "400", "tremolo", "12", "30"]),
    ("Yowch!", "f4", 80, 160, ["pitch", "300", "bend", "0,300,0.1", "0.15,-500,0.2"]),
]

COMMON = ["overdrive", "3", "10", "highpass", "120", "equalizer", "2500", "1q", "3",
          "reverb", "15", "50", "40", "norm", "-1"]


def voice_line(entry):
    text, voice, pitch, speed, eff = entry
    return speak(text, voice, pitch, speed, list(eff) + COMMON)


def crowd(rng, dur, voices, spread, murmur=0.0, dark=4000):
    """Mix many voice lines at random pitches and times into one crowd."""
    out = np.zeros(S.samples(dur))
    for i in range(voices):
        entry = (SCREAM_MALE + SCREAM_FEMALE)[rng.integers(8)]
        text, voice, pitch, speed, eff = entry
        cents = int(rng.integers(-300, 300))
        x = speak(text, voice, pitch + int(rng.integers(-10, 10)), speed,
                  list(eff) + ["pitch", str(cents), "highpass", "150", "norm", "-3"])
        at = rng.uniform(0, spread)
        g = rng.uniform(0.25, 0.7)
        place(out, x, at, g)
    if murmur:
        out += murmur * bp(pink(rng, dur), 250, 1800) * smooth_random(rng, dur, 8, 0.4, 1.0)
    out = lp(out, dark)
    return simple_reverb(rng, out, 1.2, 0.35, 3500)


def babble(rng, dur, talkers=14):
    """Unintelligible chatter of a beach crowd (for the ambience bed)."""
    phrases = ["what a lovely day", "pass me the sun cream", "look at the waves",
               "is it lunch time yet", "let's go for a swim", "where is the ball",
               "i love the beach", "who wants ice cream", "the water is warm today"]
    out = np.zeros(S.samples(dur))
    for i in range(talkers):
        voice = ["m1", "m3", "m7", "f2", "f3", "f4", "f5"][i % 7]
        t = rng.uniform(-1.0, 1.0)
        while t < dur:
            x = speak(phrases[rng.integers(len(phrases))], voice, int(rng.integers(35, 80)),
                      int(rng.integers(130, 170)), ["norm", "-3"])
            place(out, x, max(t, 0), rng.uniform(0.3, 1.0))
            t += len(x) / S.SR + rng.uniform(0.3, 2.0)
    out = lp(out, 1400, 4)
    return simple_reverb(rng, out, 1.5, 0.6, 1800)


def build_voices(write):
    groups = [("scream_male", SCREAM_MALE, "a man's cartoon scream of panic", "SoundManager._scaredMale: a man who sees the shark coming"),
              ("scream_female", SCREAM_FEMALE, "a woman's cartoon scream of panic", "SoundManager._scaredFemale: a woman who sees the shark coming"),
              ("pain_male", PAIN_MALE, "a man's cartoon cry of pain when bitten", "SoundManager._painMale: a man being bitten"),
              ("pain_female", PAIN_FEMALE, "a woman's cartoon cry of pain when bitten", "SoundManager._painFemale: a woman being bitten")]
    for group, entries, role, used in groups:
        for i, e in enumerate(entries):
            x = S.finish_oneshot(voice_line(e), fout=0.05)
            write(f"{group}_{i + 1:02d}", x, dict(group=group, role=f"{role} (\"{e[0]}\")",
                                                  used_by=used, loop=False))
    for i in range(2):
        rng = np.random.default_rng(7100 + i)
        x = crowd(rng, 3.2, 12 + 4 * i, 1.2, murmur=0.15)
        write(f"crowd_panic_{i + 1:02d}", S.finish_oneshot(x, fout=0.4),
              dict(group="crowd_panic", role="many beachgoers panicking at once",
                   used_by="SoundManager._scaredCrowd: the beach panicking around an attack", loop=False))
