"""Small numpy synthesis kit for Tidebite's sound effects.

Everything here is deterministic: callers pass a numpy Generator made from a
fixed seed. Signals are float64 mono arrays at SR samples per second.
"""
import numpy as np
from scipy import signal

SR = 44100


def secs(n):
    return n / SR


def samples(t):
    return int(round(t * SR))


def tvec(dur):
    return np.arange(samples(dur)) / SR


# ---------------------------------------------------------------- noise

def white(rng, dur):
    return rng.standard_normal(samples(dur))


def coloured(rng, dur, slope_db_per_oct):
    """Noise whose spectrum falls by slope dB per octave (pink = -3, brown = -6)."""
    n = samples(dur)
    m = 1 << int(np.ceil(np.log2(max(n, 2))))
    spectrum = rng.standard_normal(m // 2 + 1) + 1j * rng.standard_normal(m // 2 + 1)
    f = np.fft.rfftfreq(m, 1 / SR)
    f[0] = f[1]
    spectrum *= (f / 1000.0) ** (slope_db_per_oct / 6.0206)  # amplitude exponent
    x = np.fft.irfft(spectrum, m)[:n]
    return x / (np.std(x) + 1e-12)


def pink(rng, dur):
    return coloured(rng, dur, -3)


def brown(rng, dur):
    return coloured(rng, dur, -6)


# ---------------------------------------------------------------- filters

def _sos(kind, f, order):
    nyq = SR / 2
    if kind == "band":
        lo, hi = f
        lo = max(lo, 10) / nyq
        hi = min(hi, nyq * 0.95) / nyq
        return signal.butter(order, [lo, hi], btype="band", output="sos")
    return signal.butter(order, min(f, nyq * 0.95) / nyq, btype=kind, output="sos")


def lp(x, f, order=2):
    return signal.sosfilt(_sos("low", f, order), x)


def hp(x, f, order=2):
    return signal.sosfilt(_sos("high", f, order), x)


def bp(x, lo, hi, order=2):
    return signal.sosfilt(_sos("band", (lo, hi), order), x)


def resonator(x, f, q):
    """Two-pole resonant peak at f with quality q (peaking, unity at f)."""
    b, a = signal.iirpeak(min(f, SR * 0.45), q, fs=SR)
    return signal.lfilter(b, a, x)


def spectral_shape(x, gain_fn, nper=1024):
    """Time-varying filter: gain_fn(t_frames[:,None], f[None,:]) -> gain matrix.

    Used for sweeping whooshes and muffling; STFT with 75 % overlap."""
    n = len(x)
    f, t, z = signal.stft(x, SR, nperseg=nper, noverlap=nper * 3 // 4, boundary="even")
    g = gain_fn(t[None, :], f[:, None])
    _, y = signal.istft(z * g, SR, nperseg=nper, noverlap=nper * 3 // 4, boundary=True)
    y = y[:n]
    if len(y) < n:
        y = np.pad(y, (0, n - len(y)))
    return y


def band_gain(fc, width_oct):
    """Gaussian band (in octaves) around fc; fc and width may be arrays over frames."""
    def g(t, f):
        ff = np.maximum(f, 1.0)
        c = fc(t) if callable(fc) else fc
        w = width_oct(t) if callable(width_oct) else width_oct
        return np.exp(-0.5 * (np.log2(ff / c) / w) ** 2)
    return g


# ---------------------------------------------------------------- envelopes

def env_exp(dur, attack, decay, hold=0.0):
    """Linear attack, optional hold, exponential decay with time constant decay."""
    t = tvec(dur)
    e = np.where(t < attack, t / max(attack, 1e-6), 1.0)
    td = np.maximum(t - attack - hold, 0)
    return e * np.exp(-td / decay)


def env_points(dur, pts):
    """Piecewise-linear envelope through (time, value) points."""
    t = tvec(dur)
    pt = np.array([p[0] for p in pts])
    pv = np.array([p[1] for p in pts])
    return np.interp(t, pt, pv)


def bell(dur, peak_at, width):
    t = tvec(dur)
    return np.exp(-0.5 * ((t - peak_at) / width) ** 2)


def smooth_random(rng, dur, rate_hz, lo=0.0, hi=1.0, periodic=False):
    """Slow random control signal with about rate_hz changes per second."""
    n = samples(dur)
    k = max(int(dur * rate_hz) + 2, 3)
    pts = rng.uniform(lo, hi, k)
    if periodic:
        pts[-1] = pts[0]
    x = np.linspace(0, k - 1, n, endpoint=periodic)
    i = np.floor(x).astype(int).clip(0, k - 2)
    u = x - i
    u = u * u * (3 - 2 * u)
    return pts[i] * (1 - u) + pts[i + 1] * u


# ---------------------------------------------------------------- oscillators

def phase(freq):
    """Integrate an instantaneous frequency array (Hz) into phase (radians)."""
    return 2 * np.pi * np.cumsum(freq) / SR


def sine(freq, dur=None):
    if np.isscalar(freq):
        freq = np.full(samples(dur), float(freq))
    return np.sin(phase(freq))


def harmonic(freq, amps, dur=None):
    """Sum of harmonics k*freq with the given amplitudes (band-limited by Nyquist)."""
    if np.isscalar(freq):
        freq = np.full(samples(dur), float(freq))
    ph = phase(freq)
    y = np.zeros_like(ph)
    for k, a in enumerate(amps, start=1):
        y += a * np.sin(k * ph) * (k * freq < SR * 0.45)
    return y


def saw(freq, dur=None, nharm=40):
    return harmonic(freq, [1.0 / k for k in range(1, nharm + 1)], dur)


def square(freq, dur=None, nharm=30):
    return harmonic(freq, [(1.0 / k if k % 2 else 0.0) for k in range(1, nharm + 1)], dur)


def sweep(dur, f0, f1, curve="exp"):
    t = tvec(dur) / dur
    if curve == "exp":
        return f0 * (f1 / f0) ** t
    return f0 + (f1 - f0) * t


# ---------------------------------------------------------------- building blocks

def place(dst, src, at, gain=1.0):
    """Mix src into dst starting at time at (seconds); clipped to dst."""
    i = samples(at)
    if i >= len(dst):
        return dst
    j = min(len(dst), i + len(src))
    dst[i:j] += gain * src[: j - i]
    return dst


def bubble(rng, f0=None, dur=None):
    """One bubble 'bloop': a sine whose pitch rises as it decays (Minnaert resonance)."""
    f0 = f0 or rng.uniform(350, 1400)
    dur = dur or rng.uniform(0.03, 0.09)
    f = sweep(dur, f0, f0 * rng.uniform(1.4, 2.6))
    e = env_exp(dur, 0.002, dur / 3.5)
    return np.sin(phase(f)) * e


def bubbles(rng, dur, count, fmin=350, fmax=1400, density_decay=None):
    out = np.zeros(samples(dur))
    for _ in range(count):
        if density_decay:
            at = min(rng.exponential(density_decay), dur - 0.1)
        else:
            at = rng.uniform(0, dur - 0.1)
        b = bubble(rng, rng.uniform(fmin, fmax))
        place(out, b, at, rng.uniform(0.3, 1.0))
    return out


def grains(rng, dur, rate, lo, hi, glen=0.006, decay_env=None):
    """Sparse crackle: short filtered noise grains at about rate per second."""
    out = np.zeros(samples(dur))
    n = rng.poisson(rate * dur)
    g = samples(glen)
    w = np.hanning(g)
    for _ in range(n):
        at = rng.uniform(0, dur)
        i = samples(at)
        if i + g >= len(out):
            continue
        a = rng.uniform(0.2, 1.0)
        if decay_env is not None:
            a *= decay_env[i]
        out[i:i + g] += a * rng.standard_normal(g) * w
    return bp(out, lo, hi)


def thump(dur, f0, f1, decay, attack=0.002):
    f = sweep(dur, f0, f1)
    return np.sin(phase(f)) * env_exp(dur, attack, decay)


def simple_reverb(rng, x, size=0.6, mix=0.25, damp=3000):
    """Convolution with decaying filtered noise: a small, soft room/outdoor tail."""
    ir = white(rng, size) * np.exp(-tvec(size) / (size / 5))
    ir = lp(ir, damp)
    ir[0] = 0
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-12
    wet = signal.fftconvolve(x, ir)[: len(x)]
    return (1 - mix) * x + mix * wet


def pad_tail(x, t):
    return np.concatenate([x, np.zeros(samples(t))])


# ---------------------------------------------------------------- finishing

def fade(x, fin=0.002, fout=0.01):
    x = x.copy()
    a, b = samples(fin), samples(fout)
    if a:
        x[:a] *= np.linspace(0, 1, a) ** 2
    if b:
        x[-b:] *= np.linspace(1, 0, b) ** 2
    return x


def remove_dc(x):
    return signal.sosfilt(_sos("high", 20, 2), x)


def trim_silence(x, thresh_db=-60, keep_tail=0.03):
    """Cut trailing near-silence so files stay short."""
    a = np.abs(x)
    thr = np.max(a) * 10 ** (thresh_db / 20)
    idx = np.nonzero(a > thr)[0]
    if len(idx) == 0:
        return x
    end = min(len(x), idx[-1] + samples(keep_tail))
    return x[:end]


def normalise(x, peak_db=-1.0):
    m = np.max(np.abs(x))
    if m <= 0:
        return x
    return x * (10 ** (peak_db / 20) / m)


def soft_clip(x, drive=1.0):
    return np.tanh(drive * x) / np.tanh(drive)


def loudness_normalise(x, rms_db=-16.0, peak_db=-1.0):
    """Bring the RMS to rms_db unless that would push the peak above peak_db."""
    rms = np.sqrt(np.mean(x ** 2)) + 1e-12
    pk = np.max(np.abs(x)) + 1e-12
    g = min(10 ** (rms_db / 20) / rms, 10 ** (peak_db / 20) / pk)
    return x * g


def finish_oneshot(x, peak_db=-1.0, fin=0.002, fout=0.02, trim=True, rms_db=-16.0):
    x = remove_dc(x)
    if trim:
        x = trim_silence(x)
    x = loudness_normalise(fade(x, fin, fout), rms_db, peak_db)
    # 4 ms of silence in front: room for the codec's pre-echo, so no click at the start
    return np.concatenate([np.zeros(samples(0.004)), x])


def make_loop(x, loop_dur, xfade=0.5):
    """Seamless loop of loop_dur seconds from a signal at least loop_dur + xfade long:
    the tail beyond loop_dur is cross-faded (equal power) into the head."""
    L, F = samples(loop_dur), samples(xfade)
    assert len(x) >= L + F, "source too short for loop"
    y = x[:L].copy()
    u = np.linspace(0, 1, F)
    y[:F] = x[:F] * np.sin(u * np.pi / 2) + x[L:L + F] * np.cos(u * np.pi / 2)
    return y


def finish_loop(x, loop_dur, xfade=0.5, peak_db=-1.0):
    x = remove_dc(x)
    y = make_loop(x, loop_dur, xfade)
    return normalise(y, peak_db)
