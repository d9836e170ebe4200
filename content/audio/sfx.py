"""Synthesised sound effects of Tidebite (everything except voices and music).

Each @sound function makes one variation from (rng, v) where v is the
variation index 0..n-1 and rng a Generator seeded from the file name, so a
rebuild gives the same samples. build_sfx(outdir) writes WAV files and returns
manifest entries; build.py encodes them.
"""
import zlib
import numpy as np
from synth import *  # noqa: F401,F403  (the kit is the vocabulary here)
import synth as S

REGISTRY = []


def sound(group, n, role, used_by, loop=False, loop_dur=None):
    def deco(fn):
        REGISTRY.append(dict(group=group, n=n, role=role, used_by=used_by,
                             loop=loop, loop_dur=loop_dur, fn=fn))
        return fn
    return deco


def seed_of(name):
    return zlib.crc32(name.encode()) & 0x7FFFFFFF


# ====================================================================== water

def splash_core(rng, dur, size, bubbles_n, bright=1.0):
    """Impact + spray + bubbles: the shared recipe of water sounds."""
    out = np.zeros(samples(dur))
    # the slap of the surface
    slap = bp(white(rng, 0.3), 250, 5000 * bright) * env_exp(0.3, 0.003, 0.05 * size)
    place(out, slap, 0.0, 1.0)
    # the body of water thrown up: pink noise, slower decay, darker
    body = lp(pink(rng, dur), 2200 * bright) * env_exp(dur, 0.01, 0.18 * size)
    place(out, body, 0.005, 0.7)
    # falling spray: bright grains that thin out
    e = env_exp(dur, 0.05, 0.25 * size)
    spray = grains(rng, dur, 900 * size, 2500, 11000, glen=0.004, decay_env=e)
    place(out, spray, 0.03, 1.3)
    # plunge: low pitch drop
    place(out, thump(0.25, 140, 55, 0.06), 0.0, 0.6 * size)
    # bubbles after the impact
    place(out, bubbles(rng, dur, bubbles_n, 300, 1300, density_decay=0.25 * size), 0.05, 0.35)
    return out


@sound("water_in", 3, "something enters the sea: body splash with bubbles",
       "SoundManager._waterIn: the shark, people and props dropping into the sea")
def water_in(rng, v):
    size = [1.0, 1.25, 0.85][v]
    x = splash_core(rng, 1.2 + 0.2 * v, size, 18 + 6 * v)
    return finish_oneshot(x, fout=0.1)


@sound("water_out", 3, "something leaves the sea: upward suck of water then drips",
       "SoundManager._waterOut: the shark, people and props leaving the sea")
def water_out(rng, v):
    dur = 1.0 + 0.1 * v
    out = np.zeros(samples(dur))
    rise = spectral_shape(pink(rng, 0.45), band_gain(
        lambda t: 500 * (6.0 ** np.clip(t / 0.3, 0, 1)), 0.8))
    place(out, rise * env_points(0.45, [(0, 0), (0.05, 1), (0.2, 0.7), (0.45, 0)]), 0, 1.0)
    sheet = hp(white(rng, 0.6), 3000) * env_exp(0.6, 0.08, 0.12)
    place(out, sheet, 0.05, 0.35)
    for k in range(5 + v * 2):  # drips falling back
        at = 0.25 + rng.uniform(0, dur - 0.4)
        f0 = rng.uniform(900, 2200)
        d = sine(sweep(0.05, f0, f0 * 2.2)) * env_exp(0.05, 0.001, 0.012)
        place(out, d, at, rng.uniform(0.15, 0.45))
    return finish_oneshot(out, fout=0.08)


@sound("splash", 3, "generic splash effect (water splash pool, props or people falling in, intro burst)",
       "the pooled water-splash effect; the shark bursting out in the level intro")
def splash(rng, v):
    size = [1.4, 1.7, 1.2][v]
    x = splash_core(rng, 1.6 + 0.3 * v, size, 30, bright=1.1)
    return finish_oneshot(simple_reverb(rng, x, 0.5, 0.15), fout=0.15)


def lapping(rng, dur, rate, cutoff, depth):
    base = lp(pink(rng, dur), cutoff)
    am = smooth_random(rng, dur, rate, 1 - depth, 1.0)
    return base * am


@sound("water_idle_loop", 1, "loop: gentle lapping around the floating shark",
       "SoundManager._waterIdleSound (volume 0..0.45)", loop=True, loop_dur=8.0)
def water_idle_loop(rng, v):
    dur = 8.6
    x = lapping(rng, dur, 0.9, 900, 0.8) * 0.6
    x += 0.25 * bp(white(rng, dur), 1500, 5000) * smooth_random(rng, dur, 1.5, 0, 1) ** 3
    # little slaps of water against the body
    for _ in range(10):
        at = rng.uniform(0, dur - 0.5)
        s = bp(white(rng, 0.25), 300, 2500) * env_exp(0.25, 0.03, 0.05)
        place(x, s, at, rng.uniform(0.4, 0.9))
    x += 0.35 * bubbles(rng, dur, 25, 400, 1200)
    return finish_loop(x, 8.0, 0.5, peak_db=-3)


@sound("water_move_loop", 1, "loop: rushing water while the shark swims (scaled by speed)",
       "SoundManager._waterMoveSound (volume 0..0.55)", loop=True, loop_dur=6.0)
def water_move_loop(rng, v):
    dur = 6.6
    rush = spectral_shape(pink(rng, dur), band_gain(
        lambda t: 900 * (1 + 0.4 * np.sin(2 * np.pi * t / 1.65)), 1.3))
    x = rush * smooth_random(rng, dur, 3, 0.6, 1.0)
    x += 0.3 * hp(white(rng, dur), 4000) * smooth_random(rng, dur, 5, 0.2, 1.0)
    x += 0.4 * bubbles(rng, dur, 90, 300, 1500)
    return finish_loop(x, 6.0, 0.6, peak_db=-3)


# ====================================================================== shark body

def whoosh_core(rng, dur, f_lo, f_hi, peak=0.45, width=1.0, dark=False):
    x = pink(rng, dur)
    def fc(t):
        u = np.clip(t / dur, 0, 1)
        return f_lo + (f_hi - f_lo) * np.exp(-0.5 * ((u - peak) / 0.22) ** 2)
    y = spectral_shape(x, band_gain(fc, width))
    a = env_points(dur, [(0, 0), (dur * peak, 1), (dur, 0)]) ** 1.6
    y *= a
    if dark:
        y = lp(y, 900, 2)
    return y


@sound("whoosh", 3, "fast air whoosh (jumps, finish-screen panel slide)",
       "SoundManager._woosh: leaps, lunges and the finish panels sliding in")
def whoosh(rng, v):
    dur = [0.42, 0.55, 0.36][v]
    y = whoosh_core(rng, dur, [350, 300, 450][v], [2200, 1700, 2800][v], [0.45, 0.55, 0.4][v])
    y += 0.4 * whoosh_core(rng, dur, 120, 400, 0.5, 0.7)
    return finish_oneshot(S.pad_tail(y, 0.05), fout=0.05)


@sound("attack", 2, "bite lunge: 01 air lunge whoosh (always), 02 underwater swish (in water, x0.5)",
       "SoundManager._attack: clip 0 every lunge, clip 1 added at half volume under water")
def attack(rng, v):
    dur = 0.5
    if v == 0:
        y = whoosh_core(rng, dur, 250, 1500, 0.35, 0.9)
        y += 0.6 * whoosh_core(rng, dur, 90, 300, 0.35, 0.6)
        place(y, thump(0.3, 110, 60, 0.08), 0, 0.3)
    else:
        y = whoosh_core(rng, dur, 150, 700, 0.4, 0.9, dark=True)
        y += 0.5 * bubbles(rng, dur, 25, 250, 900, density_decay=0.15)
    return finish_oneshot(S.pad_tail(y, 0.05), fout=0.05)


def cracks(rng, dur, count, tau, lo=900, hi=6000):
    """A burst of crisp cracks (crunch): short decaying noise grains of random
    brightness whose level falls with time constant tau; no hard edge."""
    out = np.zeros(samples(dur + 0.02))
    for _ in range(count):
        at = rng.exponential(tau)
        if at > dur:
            continue
        g = samples(rng.uniform(0.002, 0.007))
        c = rng.uniform(np.log(lo), np.log(hi))
        grain = bp(rng.standard_normal(g + 64), np.exp(c) / 1.6, np.exp(c) * 1.6)[:g]
        grain *= np.exp(-np.arange(g) / (g / 3))
        i = samples(at)
        out[i:i + g] += rng.uniform(0.3, 1.0) * np.exp(-at / tau) * grain
    return out


def nom(rng, f0, dur=0.09):
    """Cartoon 'nom': a buzzy voiced blip through an 'o' vowel formant pair."""
    f = sweep(dur, f0 * 1.15, f0 * 0.85)
    x = saw(f, nharm=30)
    x = resonator(x, 480, 4) + 0.6 * resonator(x, 850, 5)
    return x * env_points(dur, [(0, 0), (0.01, 1), (dur * 0.6, 0.7), (dur, 0)])


@sound("bite", 4, "bite: jaw snap, crunch and a cartoon chomp",
       "SoundManager._bite: the jaws closing on a person")
def bite(rng, v):
    dur = 0.55
    out = np.zeros(samples(dur))
    # jaw clack: a short bright knock with a woody resonance
    clack = bp(white(rng, 0.05), 1500, 7000) * env_exp(0.05, 0.0005, 0.006)
    clack += 0.6 * resonator(white(rng, 0.05), [900, 750, 1050, 820][v], 12) * env_exp(0.05, 0.0005, 0.015)
    place(out, clack, 0.0, 1.0)
    place(out, thump(0.2, [120, 100, 130, 110][v], 55, 0.05), 0.0, 0.9)
    # crunch: two or three chewing bursts of cracks
    at, gain = 0.035, 1.0
    for k in range(2 + (v % 2)):
        d = rng.uniform(0.08, 0.12)
        place(out, cracks(rng, d, int(rng.integers(25, 45)), d / 3), at, 0.9 * gain)
        place(out, lp(white(rng, d), 1500) * env_exp(d, 0.003, d / 4), at, 0.25 * gain)
        at += d * rng.uniform(1.1, 1.5)
        gain *= 0.7
    # the cartoon part: a little 'nom' on two of the four
    if v in (1, 3):
        place(out, nom(rng, [0, 140, 0, 120][v]), 0.02, 0.35)
    return finish_oneshot(out, fout=0.04)


@sound("jump", 3, "jumps: 01 leap/breach (clip 0), 02 wet flop of a hop on land (clip 1), 03 sand scuff of that hop (clip 2)",
       "SoundManager._jump: clip 0 the breach, clips 1 and 2 a hop on the sand")
def jump(rng, v):
    if v == 0:
        dur = 0.6
        y = whoosh_core(rng, dur, 300, 1600, 0.3, 1.0)
        y += 0.5 * bp(white(rng, dur), 600, 4000) * env_exp(dur, 0.005, 0.05)
        fw = sine(sweep(0.18, 220, 700)) * env_points(0.18, [(0, 0), (0.02, 1), (0.18, 0)])
        place(y, fw, 0.0, 0.25)
        return finish_oneshot(S.pad_tail(y, 0.05), fout=0.05)
    if v == 1:
        dur = 0.35
        y = bp(white(rng, dur), 400, 3500) * env_exp(dur, 0.001, 0.025)
        y += 0.8 * thump(dur, 110, 60, 0.05)
        y += 0.3 * lp(white(rng, dur), 800) * env_exp(dur, 0.005, 0.06)
        return finish_oneshot(y, fout=0.05)
    dur = 0.35
    e = env_points(dur, [(0, 0), (0.03, 1), (dur, 0)]) ** 2
    y = cracks(rng, dur, 140, 0.08, 2000, 10000)[: samples(dur)]
    y += 0.35 * bp(white(rng, dur), 2000, 7000) * e
    return finish_oneshot(y, fout=0.05)


@sound("land", 3, "the shark lands on the sand: heavy thud with a spray of sand",
       "SoundManager._sharkLand: the shark coming down on the beach")
def land(rng, v):
    dur = 0.7
    out = np.zeros(samples(dur))
    place(out, thump(0.4, [85, 75, 95][v], 38, 0.09, attack=0.003), 0, 1.0)
    place(out, lp(white(rng, 0.2), 700) * env_exp(0.2, 0.002, 0.035), 0, 0.9)
    place(out, bp(white(rng, 0.1), 500, 3000) * env_exp(0.1, 0.001, 0.015), 0, 0.5)
    place(out, cracks(rng, 0.45, 160, 0.09, 2500, 10000), 0.01, 0.35)
    return finish_oneshot(out, fout=0.05)


# ====================================================================== crowd and world

@sound("bird_wings", 3, "flock of seabirds taking off: many wing flaps fading away",
       "Birds._birdWingSound: a flock scared off its perch")
def bird_wings(rng, v):
    dur = 1.6
    out = np.zeros(samples(dur))
    birds = [6, 9, 4][v]
    for b in range(birds):
        start = rng.uniform(0, 0.25)
        rate = rng.uniform(7, 11)
        t = start
        k = 0
        lo = rng.uniform(250, 450)
        while t < dur - 0.1:
            g = max(0.0, 1.0 - (t - start) / (dur - start)) ** 1.5
            flap = bp(white(rng, 0.06), lo, lo * 7) * env_points(0.06, [(0, 0), (0.012, 1), (0.06, 0)])
            place(out, flap, t, g * rng.uniform(0.6, 1.0))
            k += 1
            t += 1.0 / rate * rng.uniform(0.9, 1.1)
    return finish_oneshot(out, fout=0.1)


def gull_call(rng, f0, notes=2):
    """A herring-gull like 'kee-ow' call, repeated notes times."""
    parts = []
    for k in range(notes):
        d = rng.uniform(0.22, 0.32)
        t = tvec(d) / d
        f = f0 * (1 + 0.35 * np.sin(np.pi * np.clip(t * 1.2, 0, 1))) * (1 - 0.25 * t)
        f = f * (1 + 0.02 * np.sin(2 * np.pi * 38 * tvec(d)))  # throat roughness
        x = harmonic(f, [1, 0.7, 0.5, 0.35, 0.2, 0.12])
        x = resonator(x, 2600, 2) + 0.5 * resonator(x, 4200, 3)
        x *= env_points(d, [(0, 0), (0.02, 1), (d * 0.7, 0.8), (d, 0)])
        parts.append(x)
        parts.append(np.zeros(samples(rng.uniform(0.05, 0.12))))
    return np.concatenate(parts)


@sound("seagull", 3, "a seagull cry (ambience accents; splash-screen seagull)",
       "BeachAmbience accents; SplashScreenManager._seagulSound alternative")
def seagull(rng, v):
    x = gull_call(rng, [1150, 1000, 1300][v], [2, 3, 1][v])
    return finish_oneshot(simple_reverb(rng, S.pad_tail(x, 0.4), 0.8, 0.2), fout=0.1)


@sound("jetski_engine_loop", 1, "loop: jet-ski two-stroke engine with spray",
       "NPCVehicle._engine: a jet ski riding its route", loop=True, loop_dur=2.0)
def jetski_engine_loop(rng, v):
    dur = 2.0
    t = tvec(dur)
    # the pitch wobble has whole cycles in the loop so the loop is seamless
    f = 62 * (1 + 0.04 * np.sin(2 * np.pi * 1.0 * t) + 0.015 * np.sin(2 * np.pi * 3 * t))
    ph = phase(f)
    # two-stroke pulse train: sharp pulses each cycle, rich harmonics
    pulses = np.maximum(np.sin(ph), 0) ** 8
    x = bp(pulses - pulses.mean(), 60, 3500, 2) * 2
    x += 0.3 * saw(f * 2, nharm=20)
    x = soft_clip(x * 1.5, 2.0)
    x = resonator(x, 700, 1.5) + 0.5 * x
    spray = hp(white(rng, dur), 3000) * (0.6 + 0.4 * np.sin(2 * np.pi * 2 * t) ** 2)
    x = x / np.max(np.abs(x)) + 0.12 * spray
    # exact-period content loops on its own; a short crossfade hides the noise seam
    full = np.concatenate([x, x[: samples(0.1)]])
    return finish_loop(full, 2.0, 0.1, peak_db=-2)


@sound("explosion", 2, "cartoon explosion: crack, boom, rumble and debris",
       "RocketInstance._explosion: a rocket hitting; fuel cans and other props blowing up")
def explosion(rng, v):
    dur = 2.4
    out = np.zeros(samples(dur))
    place(out, white(rng, 0.03) * env_exp(0.03, 0.0003, 0.006), 0, 1.0)
    boom = lp(brown(rng, dur), 260, 4) * env_exp(dur, 0.004, 0.35 + 0.1 * v)
    place(out, boom, 0, 2.4)
    place(out, thump(0.8, [90, 70][v], 28, 0.22), 0, 1.2)
    mid = bp(pink(rng, 1.0), 300, 2500) * env_exp(1.0, 0.003, 0.12)
    place(out, mid, 0, 0.8)
    e = env_exp(1.6, 0.1, 0.4)
    place(out, grains(rng, 1.6, 120, 1500, 8000, 0.01, e), 0.15, 0.7)
    out = soft_clip(out / np.max(np.abs(out)) * 1.6, 1.5)
    return finish_oneshot(simple_reverb(rng, out, 1.2, 0.25, 2000), fout=0.2)


def jet_roar(rng, dur):
    x = bp(pink(rng, dur), 120, 5000) * smooth_random(rng, dur, 12, 0.7, 1.0)
    x += 0.5 * lp(brown(rng, dur), 300)
    x += 0.3 * grains(rng, dur, 300, 2000, 9000, 0.004)
    return x


@sound("booster_loop", 1, "loop: jet booster flame roar",
       "the booster gadget while it fires", loop=True, loop_dur=3.0)
def booster_loop(rng, v):
    return finish_loop(jet_roar(rng, 3.5), 3.0, 0.4, peak_db=-2)


@sound("booster_start", 1, "booster ignition: a short 'fwoom' before the roar",
       "the booster gadget lighting up (an optional accent before the loop)")
def booster_start(rng, v):
    dur = 0.8
    x = jet_roar(rng, dur) * env_points(dur, [(0, 0), (0.06, 1), (0.3, 0.6), (dur, 0)])
    x += thump(dur, 120, 45, 0.12)
    return finish_oneshot(x, fout=0.1)


@sound("pogo", 2, "pogo spring: clank and a cartoon 'boing'",
       "the pogo gadget springing the shark up")
def pogo(rng, v):
    dur = 0.9
    t = tvec(dur)
    f0 = [220, 260][v]
    f = f0 * (1 + 0.35 * np.exp(-t / 0.35) * np.sin(2 * np.pi * 11 * t)) * (1 + 0.5 * np.exp(-t / 0.05))
    y = harmonic(f, [1, 0.7, 0.55, 0.4, 0.3, 0.2, 0.15, 0.1]) * env_exp(dur, 0.003, 0.3)
    clank = np.zeros(samples(0.25))
    for r in [1, 2.76, 5.4, 8.93]:  # inharmonic metal partials
        clank += sine(f0 * 4 * r, 0.25) / r
    y[: len(clank)] += 0.5 * clank * env_exp(0.25, 0.0005, 0.04)
    y += 0.5 * thump(dur, 100, 50, 0.06)
    return finish_oneshot(y, fout=0.1)


@sound("rocket_launch", 2, "rocket launch: thump, ignition hiss and rising whoosh",
       "the rocket launcher gadget firing; the rocket in flight")
def rocket_launch(rng, v):
    dur = 1.4
    out = np.zeros(samples(dur))
    place(out, thump(0.3, 160, 50, 0.05), 0, 1.0)
    place(out, bp(white(rng, 0.1), 300, 5000) * env_exp(0.1, 0.001, 0.02), 0, 0.8)
    hiss = spectral_shape(white(rng, dur), band_gain(lambda t: 1200 * 2 ** (1.5 * np.clip(t / dur, 0, 1)), 1.2))
    hiss *= env_points(dur, [(0, 0), (0.05, 1), (0.6, 0.8), (dur, 0)])
    place(out, hiss, 0.02, 0.9)
    place(out, jet_roar(rng, dur) * env_points(dur, [(0, 0), (0.05, 1), (dur, 0)]), 0.02, 0.5)
    whistle = sine(sweep(dur, [900, 1100][v], [1800, 2100][v])) * env_points(dur, [(0, 0), (0.3, 0.3), (dur, 0)])
    place(out, whistle, 0.05, 0.15)
    return finish_oneshot(out, fout=0.15)


@sound("oxygen_tank_loop", 1, "loop: oxygen tank valve hiss with bubbling",
       "the oxygen tank gadget feeding the shark on land", loop=True, loop_dur=3.0)
def oxygen_tank_loop(rng, v):
    dur = 3.5
    x = bp(white(rng, dur), 2500, 9000) * smooth_random(rng, dur, 3, 0.7, 1.0)
    x += 0.5 * bubbles(rng, dur, 40, 500, 1500)
    return finish_loop(x, 3.0, 0.4, peak_db=-3)


@sound("prop_smash", 3, "a beach prop breaks: wood/plastic crack with clattering debris",
       "a breakable beach prop shattering into its pieces")
def prop_smash(rng, v):
    dur = 0.9
    out = np.zeros(samples(dur))
    crack = bp(white(rng, 0.08), 800, 6000) * env_exp(0.08, 0.0005, 0.012)
    place(out, crack, 0, 1.0)
    body = resonator(white(rng, 0.3), [320, 450, 260][v], 6) * env_exp(0.3, 0.001, 0.05)
    place(out, body, 0, 0.8)
    for _ in range(8 + 3 * v):  # pieces landing
        at = rng.uniform(0.05, dur - 0.15)
        f = rng.uniform(500, 2000)
        p = resonator(white(rng, 0.08), f, 10) * env_exp(0.08, 0.0005, 0.015)
        place(out, p, at, rng.uniform(0.2, 0.5) * (1 - at / dur))
    place(out, thump(0.2, 100, 50, 0.04), 0, 0.6)
    return finish_oneshot(out, fout=0.05)


@sound("poison_hiss", 1, "poison cloud release: gassy hiss with a bubbling puff",
       "a poison trap going off")
def poison_hiss(rng, v):
    dur = 1.4
    x = bp(white(rng, dur), 1500, 7000) * env_points(dur, [(0, 0), (0.05, 1), (0.5, 0.6), (dur, 0)])
    x += 0.5 * lp(pink(rng, dur), 600) * env_exp(dur, 0.02, 0.2)
    x += 0.4 * bubbles(rng, dur, 20, 200, 700)
    return finish_oneshot(x, fout=0.15)


# ====================================================================== interface

def blip(f0, f1, dur, harm=(1, 0.3, 0.1), decay=None):
    y = harmonic(sweep(dur, f0, f1), list(harm))
    return y * env_exp(dur, 0.001, decay or dur / 4)


@sound("ui_click", 3, "interface clicks: 01 plain click (menu child 0), 02 second click (menu child 1, toggles and home), 03 soft tick (sliders, tabs)",
       "MenuControl.ClickSound 0 and 1; buttons everywhere")
def ui_click(rng, v):
    if v == 0:
        y = blip(1400, 1900, 0.08, (1, 0.2), 0.015)
        y[: samples(0.004)] += bp(white(rng, 0.004), 2000, 8000) * 0.5
    elif v == 1:
        y = blip(520, 980, 0.12, (1, 0.4, 0.15), 0.03)
    else:
        y = blip(2400, 2400, 0.04, (1,), 0.006)
    return finish_oneshot(S.pad_tail(y, 0.02), fout=0.01)


@sound("ui_back", 1, "interface back / close: a falling blip",
       "back buttons, closing panels in the menu and the pause screen")
def ui_back(rng, v):
    y = blip(900, 480, 0.13, (1, 0.35, 0.1), 0.035)
    return finish_oneshot(S.pad_tail(y, 0.02), fout=0.01)


@sound("ui_error", 1, "interface denied: a double low buzz (not enough Credits, locked item)",
       "shop, level list and gadget panel refusing a locked or unaffordable choice")
def ui_error(rng, v):
    y = np.zeros(samples(0.35))
    b = square(np.full(samples(0.12), 150.0), nharm=12) * env_points(0.12, [(0, 0), (0.005, 1), (0.1, 0.8), (0.12, 0)])
    place(y, lp(b, 2500), 0, 1)
    place(y, lp(b, 2500), 0.16, 1)
    return finish_oneshot(y, fout=0.02)


@sound("warning", 1, "warning: two bright rising beeps, the second higher, that cut through play without sounding like an error",
       "HUDManager warnings, captioned: low oxygen on land, the clock's last 10 seconds, a trap close by")
def warning(rng, v):
    y = np.zeros(samples(0.42))
    place(y, blip(1050, 1250, 0.13, (1, 0.35, 0.12), 0.05), 0, 0.9)
    place(y, blip(1400, 1650, 0.15, (1, 0.35, 0.12), 0.06), 0.19, 1)
    return finish_oneshot(S.pad_tail(y, 0.02), fout=0.02)


def coin_tone(f1, f2, dur=0.42, split=0.07):
    out = np.zeros(samples(dur))
    a = harmonic(np.full(samples(split), f1), [1, 0.0, 0.25])
    place(out, a * env_points(split, [(0, 0), (0.002, 1), (split, 0.8)]), 0, 0.8)
    d2 = dur - split
    b = harmonic(np.full(samples(d2), f2), [1, 0.0, 0.25, 0, 0.08]) * env_exp(d2, 0.002, 0.12)
    place(out, b, split, 1.0)
    return out


@sound("coin", 3, "coin / Credits gained (money particles, daily reward, wallet change)",
       "MenuControl._moneyParticles; the Credits wallet, daily reward and lucky draw")
def coin(rng, v):
    f1 = [988, 1046, 932][v]
    y = coin_tone(f1, f1 * 4 / 3)
    return finish_oneshot(S.pad_tail(y, 0.02), fout=0.03)


@sound("purchase", 1, "shop purchase: a cash-register style jingle of coins",
       "buying an item in the shop")
def purchase(rng, v):
    out = np.zeros(samples(1.0))
    for k, (at, f) in enumerate([(0, 880), (0.06, 1175), (0.12, 1318), (0.2, 1760)]):
        place(out, coin_tone(f, f * 1.5, 0.4, 0.03), at, 0.8)
    bell = sum(sine(2637 * r, 0.8) / (1 + i) for i, r in enumerate([1, 2.4, 3.9])) * env_exp(0.8, 0.001, 0.2)
    place(out, bell, 0.2, 0.4)
    return finish_oneshot(out, fout=0.05)


@sound("spend", 1, "Credits spent: a short downward coin drop into a till",
       "Credits wallet, spend sound (child 1)")
def spend(rng, v):
    out = np.zeros(samples(0.5))
    place(out, coin_tone(1318, 988, 0.32, 0.05), 0, 0.8)
    place(out, coin_tone(1175, 880, 0.3, 0.04), 0.07, 0.6)
    place(out, thump(0.15, 320, 160, 0.03), 0.12, 0.35)
    return finish_oneshot(out, fout=0.04)


@sound("upgrade", 1, "stat upgrade bought: a rising power-up sweep with a sparkle on top",
       "the upgrade screen's sound, one level bought")
def upgrade(rng, v):
    dur = 0.9
    out = np.zeros(samples(dur))
    rise = harmonic(sweep(0.45, 330, 1320), [1, 0.35, 0.15]) * env_points(0.45, [(0, 0), (0.02, 0.8), (0.45, 1)])
    place(out, rise, 0, 0.6)
    for k, f in enumerate([1320, 1760, 2217]):
        n = harmonic(np.full(samples(0.4), f), [1, 0.25]) * env_exp(0.4, 0.002, 0.1)
        place(out, n, 0.42 + k * 0.05, 0.7)
    place(out, grains(rng, 0.5, 160, 5000, 12000, 0.002, env_exp(0.5, 0.02, 0.12)), 0.42, 0.4)
    return finish_oneshot(out, fout=0.06)


@sound("equip", 2, "shop items: 01 trying an item on (a soft pop), 02 choosing it again to wear it (pop and chime)",
       "the shop's sounds on its children 0 and 1")
def equip(rng, v):
    out = np.zeros(samples(0.5))
    pop = sine(sweep(0.08, 300, 900)) * env_exp(0.08, 0.001, 0.02)
    place(out, pop, 0, 0.9)
    if v == 1:
        place(out, coin_tone(1568, 2093, 0.35, 0.05), 0.06, 0.6)
    return finish_oneshot(S.pad_tail(out, 0.02), fout=0.04)


@sound("reward_collect", 1, "daily reward collected: a bright three-note fanfare with coins",
       "the daily reward's collect button")
def reward_collect(rng, v):
    out = np.zeros(samples(1.1))
    for k, f in enumerate([784, 988, 1175, 1568]):
        n = harmonic(np.full(samples(0.5), f), [1, 0.5, 0.25, 0.12]) * env_exp(0.5, 0.004, 0.14)
        place(out, n, k * 0.09, 0.65)
    place(out, coin_tone(1976, 2637, 0.4, 0.05), 0.36, 0.5)
    return finish_oneshot(out, fout=0.06)


@sound("wheel_tick", 1, "lucky draw: the highlight stepping onto a segment (a plastic flap tick)",
       "the lucky draw's moving highlight")
def wheel_tick(rng, v):
    y = bp(white(rng, 0.05), 1500, 6000) * env_exp(0.05, 0.0005, 0.006)
    y += 0.6 * blip(1100, 900, 0.05, (1, 0.3), 0.01)
    return finish_oneshot(S.pad_tail(y, 0.02), fout=0.01)


@sound("wheel_win", 1, "lucky draw: the prize is won (a bell flourish over a cymbal swell)",
       "the lucky draw's button when the wheel stops")
def wheel_win(rng, v):
    dur = 1.6
    out = np.zeros(samples(dur))
    swell = hp(white(rng, 0.5), 5000) * env_points(0.5, [(0, 0), (0.45, 1), (0.5, 0)])
    place(out, swell, 0, 0.25)
    for k, f in enumerate([1046, 1318, 1568, 2093, 2637]):
        b = sum(sine(f * r, 0.9) / (1 + i) for i, r in enumerate([1, 2.76, 5.4])) * env_exp(0.9, 0.001, 0.25)
        place(out, b, 0.45 + k * 0.07, 0.5)
    return finish_oneshot(out, fout=0.08)


@sound("pickup", 2, "pickups: 01 time token (bright rising chime), 02 water/oxygen token (bubbly rising chime)",
       "collecting a time or water pickup")
def pickup(rng, v):
    out = np.zeros(samples(0.8))
    notes = [[1046, 1318, 1568, 2093], [784, 988, 1175, 1568]][v]
    for k, f in enumerate(notes):
        n = harmonic(np.full(samples(0.35), f), [1, 0.2, 0.1]) * env_exp(0.35, 0.002, 0.08)
        place(out, n, k * 0.06, 0.8)
    if v == 1:
        place(out, bubbles(rng, 0.6, 14, 600, 1800), 0, 0.5)
    else:
        place(out, grains(rng, 0.6, 200, 5000, 12000, 0.002, env_exp(0.6, 0.05, 0.15)), 0.0, 0.6)
    return finish_oneshot(out, fout=0.05)


@sound("tally_tick", 2, "reward tally ticks: 01 count tick (child 0), 02 total 'ding' (child 1)",
       "SoundManager._rewardCount children 0 and 1: the finish tally's ticks")
def tally_tick(rng, v):
    if v == 0:
        y = blip(1760, 1760, 0.12, (1, 0.5, 0.2), 0.03)
        y += 0.3 * bp(white(rng, 0.12), 3000, 9000) * env_exp(0.12, 0.0005, 0.004)
    else:
        y = np.zeros(samples(0.7))
        for r, a in [(1, 1), (2, 0.4), (3.01, 0.25), (4.2, 0.1)]:
            y += a * sine(1318 * r, 0.7)
        y *= env_exp(0.7, 0.001, 0.18)
        place(y, thump(0.2, 200, 90, 0.05), 0, 0.4)
    return finish_oneshot(S.pad_tail(y, 0.02), fout=0.03)


@sound("tally_count", 1, "reward count-up: a one-second roll of coin ticks rising in pitch",
       "SoundManager._rewardCount: the finish tally counting up")
def tally_count(rng, v):
    dur = 1.15
    out = np.zeros(samples(dur))
    t = 0.0
    k = 0
    while t < 1.0:
        f = 1200 * 2 ** (t * 0.8)
        tick = harmonic(np.full(samples(0.05), f), [1, 0.3]) * env_exp(0.05, 0.0005, 0.01)
        place(out, tick, t, 0.6 + 0.4 * (k % 2))
        t += 0.045
        k += 1
    return finish_oneshot(out, fout=0.05)


# ====================================================================== build

def build_sfx(write):
    """write(name, signal, meta) for every variation; returns nothing."""
    for entry in REGISTRY:
        for v in range(entry["n"]):
            name = entry["group"] if entry["n"] == 1 else f"{entry['group']}_{v + 1:02d}"
            rng = np.random.default_rng(seed_of(name))
            x = entry["fn"](rng, v)
            write(name, x, dict(group=entry["group"], role=entry["role"], used_by=entry["used_by"],
                                loop=entry["loop"]))
