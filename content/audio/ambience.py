"""The two ambience loops that BeachAmbience cross-fades.

Both are 24 s seamless loops: stationary beds are made loopable by a
cross-fade (synth.make_loop) and discrete events (waves, gulls) are placed
with wrap-around so that an event that runs past the end continues at the start.
"""
import numpy as np
import synth as S
from synth import *  # noqa: F401,F403
from sfx import gull_call
from voices import babble

LOOP = 24.0


def place_wrap(dst, src, at, gain=1.0):
    n = len(dst)
    i = S.samples(at) % n
    src = src * gain
    while len(src):
        j = min(n - i, len(src))
        dst[i:i + j] += src[:j]
        src = src[j:]
        i = 0
    return dst


def bed(rng, fn, xfade=1.0):
    x = fn(LOOP + xfade)
    return S.make_loop(x, LOOP, xfade)


def wave_crash(rng, size=1.0):
    dur = 5.5
    out = np.zeros(S.samples(dur))
    swell = spectral_shape(brown(rng, 2.2), band_gain(lambda t: 150 * 4 ** np.clip(t / 2.0, 0, 1), 1.0))
    place(out, swell * env_points(2.2, [(0, 0), (1.9, 1), (2.2, 0.3)]), 0, 0.6 * size)
    brk = lp(pink(rng, 2.5), 5000) * env_points(2.5, [(0, 0), (0.25, 1), (0.8, 0.5), (2.5, 0)])
    place(out, brk, 1.8, 1.0 * size)
    e = env_points(3.5, [(0, 0), (0.4, 1), (3.5, 0)])
    fizz = bp(white(rng, 3.5), 1800, 9000) * e
    fizz += grains(rng, 3.5, 1500, 2500, 10000, 0.003, e)
    place(out, fizz, 2.0, 0.35 * size)
    return out


def beach_ambience(rng):
    out = bed(rng, lambda d: 0.25 * lp(pink(rng, d), 1200) + 0.06 * bp(white(rng, d), 2000, 6000))
    crowd = bed(rng, lambda d: babble(rng, d))
    out += 0.55 * crowd / (np.std(crowd) + 1e-9) * np.std(out)
    t = 0.7
    while t < LOOP:
        place_wrap(out, lp(wave_crash(rng, rng.uniform(0.7, 1.0)), 3500), t, 0.5)
        t += rng.uniform(5.2, 6.8)
    for at in rng.uniform(0, LOOP, 3):
        g = gull_call(rng, rng.uniform(1000, 1350), int(rng.integers(1, 4)))
        g = simple_reverb(rng, S.pad_tail(g, 0.8), 0.8, 0.35)
        place_wrap(out, g, at, 0.12)
    return out


def ocean_ambience(rng):
    t = S.tvec(LOOP)
    swell_am = 0.55 + 0.45 * np.sin(2 * np.pi * 3 * t / LOOP) ** 2  # 3 slow swells per loop
    out = bed(rng, lambda d: lp(brown(rng, d), 300, 2)) * swell_am
    wind_c = 700 + 500 * np.sin(2 * np.pi * 2 * t / LOOP + 1.0)
    wind = bed(rng, lambda d: bp(pink(rng, d), 300, 3000))
    out += 0.25 * wind * (0.6 + 0.4 * np.cos(2 * np.pi * 4 * t / LOOP)) * (wind_c / 1200)
    lap = bed(rng, lambda d: lp(pink(rng, d), 900) * smooth_random(rng, d, 1.2, 0.2, 1.0))
    out += 0.4 * lap
    for at in rng.uniform(0, LOOP, 24):  # small slaps of water and bubbles near the listener
        s = bp(white(rng, 0.3), 300, 2200) * env_exp(0.3, 0.03, 0.06)
        place_wrap(out, s, at, rng.uniform(0.1, 0.3))
        place_wrap(out, bubble(rng), at + 0.1, 0.08)
    g = simple_reverb(rng, S.pad_tail(gull_call(rng, 1150, 2), 1.0), 1.0, 0.5)
    place_wrap(out, lp(g, 3000), 13.0, 0.05)
    return out


def build_ambience(write):
    for name, fn, role in [
        ("beach_ambience_loop", beach_ambience, "loop: beach from the sand: distant surf, crowd chatter, gulls"),
        ("ocean_ambience_loop", ocean_ambience, "loop: open sea: deep swell, wind, water lapping")]:
        rng = np.random.default_rng(S_SEEDS[name])
        x = fn(rng)
        # the same loudness for both, so the cross-fade keeps the level; a gain only,
        # since a filter here would break the seam
        x = S.loudness_normalise(x - np.mean(x), rms_db=-19.0, peak_db=-3.0)
        write(name, x, dict(group=name, role=role,
                            used_by="BeachAmbience, cross-faded by how far the camera is on the ocean side",
                            loop=True))


S_SEEDS = {"beach_ambience_loop": 424242, "ocean_ambience_loop": 515151}
