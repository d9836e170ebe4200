"""Builds every sound and music file of Tidebite and their manifests.

    python3 content/audio/build.py [--skip-music]

Writes assets/sounds/*.ogg + assets/sounds/manifest.json and
assets/music/*.ogg + assets/music/manifest.json. Deterministic: fixed seeds,
fixed Ogg stream serial numbers.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import zlib
import numpy as np
from scipy.io import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SOUNDS = os.path.join(ROOT, "assets", "sounds")
MUSIC = os.path.join(ROOT, "assets", "music")

import synth as S  # noqa: E402
import sfx  # noqa: E402
import voices  # noqa: E402
import ambience  # noqa: E402
import music  # noqa: E402

# Design bounds of each group's duration in seconds (check.py holds files to them).
RANGES = {
    "water_in": (0.6, 2.0), "water_out": (0.5, 1.6), "splash": (0.8, 2.5),
    "whoosh": (0.25, 0.8), "attack": (0.3, 0.8), "bite": (0.25, 0.8), "jump": (0.2, 0.8),
    "land": (0.3, 1.0), "bird_wings": (0.8, 2.0), "seagull": (0.5, 2.5),
    "explosion": (1.0, 3.5), "booster_start": (0.4, 1.2), "pogo": (0.4, 1.2),
    "rocket_launch": (0.8, 2.0), "prop_smash": (0.4, 1.2), "poison_hiss": (0.8, 2.0),
    "ui_click": (0.03, 0.25), "ui_back": (0.08, 0.3), "ui_error": (0.2, 0.5), "warning": (0.25, 0.6),
    "coin": (0.2, 0.6), "purchase": (0.5, 1.2), "pickup": (0.3, 1.0),
    "spend": (0.25, 0.7), "upgrade": (0.6, 1.2), "equip": (0.08, 0.6), "reward_collect": (0.7, 1.4),
    "wheel_tick": (0.03, 0.15), "wheel_win": (1.0, 2.0),
    "tally_tick": (0.08, 0.9), "tally_count": (0.9, 1.4),
    "scream_male": (0.5, 2.2), "scream_female": (0.5, 2.2), "pain_male": (0.2, 1.2),
    "pain_female": (0.2, 1.2), "crowd_panic": (2.0, 4.0),
    "sting_completed": (2.5, 5.0), "sting_fail": (3.0, 6.0), "sting_revive": (2.5, 5.0),
    "jingle_logo": (1.5, 3.5), "jingle_shark": (1.5, 3.5), "jingle_seagull": (2.0, 4.5),
}
LOOP_TOL = 0.005  # loops must match their loop length within 5 ms


def encode(wav, ogg, quality, name):
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial),
                    "-c", f"TITLE={name}", "-c", "ARTIST=Tidebite content pipeline", "-o", ogg, wav],
                   check=True)


def to_int16(x):
    x = np.clip(x, -1.0, 1.0)
    return np.round(x * 32767).astype(np.int16)


class Writer:
    def __init__(self, outdir, tmp, quality, channels):
        self.outdir, self.tmp, self.quality, self.channels = outdir, tmp, quality, channels
        self.entries = []

    def __call__(self, name, x, meta, loop_len=None):
        wav = os.path.join(self.tmp, name + ".wav")
        wavfile.write(wav, S.SR, to_int16(x))
        ogg = os.path.join(self.outdir, name + ".ogg")
        encode(wav, ogg, self.quality, name)
        n = x.shape[0]
        dur = n / S.SR
        if meta.get("loop"):
            ll = loop_len or dur
            rng = [round(ll - LOOP_TOL, 3), round(ll + LOOP_TOL, 3)]
        else:
            rng = list(RANGES[meta["group"]])
        rms = float(np.sqrt(np.mean(np.square(x))))
        e = dict(name=name, file=os.path.relpath(ogg, os.path.join(ROOT, "assets")),
                 group=meta["group"], role=meta["role"], used_by=meta["used_by"],
                 loop=bool(meta.get("loop")), channels=1 if x.ndim == 1 else x.shape[1],
                 sample_rate=S.SR, duration=round(dur, 3), duration_range=rng,
                 rms_dbfs=round(20 * np.log10(rms + 1e-12), 1))
        if meta.get("loop"):
            e["loop_samples"] = n
        self.entries.append(e)
        print(f"  {name:28s} {dur:6.2f}s  rms {e['rms_dbfs']:6.1f} dBFS", flush=True)


def mono(x):
    return x.mean(axis=1) if x.ndim == 2 else x


def build_music_and_stings(w_snd, w_mus, tmp):
    # music loops (stereo)
    for name, fn, role in [
        ("menu_theme", music.menu_theme, "main-menu music: cheerful, tongue-in-cheek oom-pah ditty (MenuMusic.audio)"),
        ("level_theme", music.level_theme, "beach-level music: driving, playful surf rock (level scene music)")]:
        x, L = music.render_loop(fn, tmp, name)
        x = x / np.max(np.abs(x)) * 10 ** (-1 / 20)
        w_mus(name, x, dict(group=name, role=role, used_by="music", loop=True), loop_len=L)
    # stings (mono sounds, rendered by the synth)
    for name, fn, role, used in [
        ("sting_completed", music.sting_completed, "level completed fanfare", "SoundManager._completedMusic: the mission is done"),
        ("sting_fail", music.sting_fail, "level failed: sad trombone", "SoundManager._failMusic: the shark died or the clock ran out"),
        ("sting_revive", music.sting_revive, "shark revived: harp run and choir", "SoundManager._reviveMusic: the shark comes back after a revive"),
        ("jingle_logo", music.jingle_logo, "splash-screen logo jingle", "SplashScreenManager: under the studio logo")]:
        x = mono(music.render_sting(fn, tmp, name))
        w_snd(name, S.finish_oneshot(x, fout=0.3), dict(group=name, role=role, used_by=used))
    # splash-screen shark: dun-dun + a splash burst + a chomp
    x = mono(music.render_sting(music.jingle_shark_music, tmp, "jingle_shark_music"))
    rng = np.random.default_rng(9001)
    x = x / np.max(np.abs(x))
    S.place(x, 0.8 * sfx.splash(rng, 0), 0.0)
    S.place(x, 0.9 * sfx.bite(rng, 0), 1.05)
    w_snd("jingle_shark", S.finish_oneshot(x, fout=0.3),
          dict(group="jingle_shark", role="splash-screen shark bursting out: splash, chomp and a low dun-dun",
               used_by="SplashScreenManager._sharkSound: the splash-screen shark animation"))
    # splash-screen seagull: two calls over a gentle wash
    rng = np.random.default_rng(9002)
    dur = 3.2
    y = np.zeros(S.samples(dur))
    y += 0.25 * S.lp(S.pink(rng, dur), 1500) * S.env_points(dur, [(0, 0), (0.8, 1), (dur, 0)])
    S.place(y, sfx.gull_call(rng, 1150, 2), 0.1, 0.9)
    S.place(y, sfx.gull_call(rng, 1250, 1), 1.5, 0.7)
    y = S.simple_reverb(rng, y, 0.8, 0.25)
    w_snd("jingle_seagull", S.finish_oneshot(y, fout=0.3, trim=False),
          dict(group="jingle_seagull", role="splash-screen seagull cry over a soft wash",
               used_by="SplashScreenManager._seagulSound: the splash-screen seagull animation"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--skip-music", action="store_true")
    args = ap.parse_args()
    os.makedirs(SOUNDS, exist_ok=True)
    os.makedirs(MUSIC, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="tidebite_audio_")
    # Without the music pass the stings it renders into sounds/ stay as committed, with their entries.
    kept = []
    if args.skip_music:
        with open(os.path.join(SOUNDS, "manifest.json")) as f:
            kept = [e for e in json.load(f)["files"] if e["group"].startswith(("sting_", "jingle_"))]
    for d in (SOUNDS, MUSIC):
        for f in os.listdir(d):
            if f.endswith(".ogg") and not (args.skip_music and (d == MUSIC or f.startswith(("sting_", "jingle_")))):
                os.remove(os.path.join(d, f))
    w_snd = Writer(SOUNDS, tmp, 4, 1)
    w_mus = Writer(MUSIC, tmp, 3, 2)
    print("effects:")
    sfx.build_sfx(w_snd)
    print("voices:")
    voices.build_voices(w_snd)
    print("ambience:")
    ambience.build_ambience(w_snd)
    print("music and stings:")
    if not args.skip_music:
        build_music_and_stings(w_snd, w_mus, tmp)
    w_snd.entries += kept
    w_snd.entries.sort(key=lambda e: e["name"])
    for path, w, kind in [(SOUNDS, w_snd, "sounds"), (MUSIC, w_mus, "music")]:
        if kind == "music" and args.skip_music:
            continue
        man = dict(description=f"Tidebite {kind}: generated by content/audio/build.py; "
                               "duration_range is the design bound that content/audio/check.py enforces.",
                   format="Ogg Vorbis", files=w.entries)
        with open(os.path.join(path, "manifest.json"), "w") as f:
            json.dump(man, f, indent=1)
            f.write("\n")
    print(f"{len(w_snd.entries)} sounds, {len(w_mus.entries)} music files")


if __name__ == "__main__":
    main()
