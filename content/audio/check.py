"""Checks every sound and music file listed in the manifests.

    python3 content/audio/check.py [--sheet content/audio/preview/spectrograms.png]

For each file: it decodes (sox), its channel count matches, its duration lies in
the manifest's duration_range, its RMS is above a floor (not silent), it does
not clip, it has no DC offset; one-shots start and end quietly (no clicks);
loops join without a jump (the last and first samples are close and the level
of the last and first 50 ms is alike). It also prints the shape figures used
to judge the sounds without listening: spectral centroid, attack time
(10 % -> 90 % of the peak envelope) and the time of the envelope peak.
Exit status 1 on any failure.
"""
import argparse
import json
import os
import subprocess
import sys
import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")  # --assets points the check at a copy
RMS_FLOOR_DB = -40.0


def sox_out(cmd):
    """stdout of a sox tool; RuntimeError with its message when it fails."""
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if p.returncode:
        raise RuntimeError(p.stderr.decode().strip() or f"{cmd[0]} exited with {p.returncode}")
    return p.stdout


def decode(path):
    ch = int(sox_out(["soxi", "-c", path]))
    rate = int(sox_out(["soxi", "-r", path]))
    raw = sox_out(["sox", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-"])
    x = np.frombuffer(raw, dtype=np.float32).astype(np.float64)
    if x.size == 0 or x.size % ch:
        raise RuntimeError(f"{x.size} samples do not make whole {ch}-channel frames")
    return x.reshape(-1, ch), ch, rate


def envelope(m, rate, win=0.01):
    n = max(1, int(rate * win))
    k = len(m) // n
    if k == 0:
        return np.array([np.sqrt(np.mean(m ** 2))])
    return np.sqrt(np.mean(m[: k * n].reshape(k, n) ** 2, axis=1))


def centroid(m, rate):
    mag = np.abs(np.fft.rfft(m * np.hanning(len(m))))
    f = np.fft.rfftfreq(len(m), 1 / rate)
    return float(np.sum(f * mag) / (np.sum(mag) + 1e-12))


def check_file(e, assets):
    path = os.path.join(assets, e["file"])
    errs = []
    x, ch, rate = decode(path)
    if ch != e["channels"]:
        errs.append(f"channels {ch} != {e['channels']}")
    dur = x.shape[0] / rate
    lo, hi = e["duration_range"]
    if not (lo <= dur <= hi):
        errs.append(f"duration {dur:.3f}s outside [{lo}, {hi}]")
    m = x.mean(axis=1)
    rms_db = 20 * np.log10(np.sqrt(np.mean(m ** 2)) + 1e-12)
    if rms_db < RMS_FLOOR_DB:
        errs.append(f"rms {rms_db:.1f} dBFS below floor {RMS_FLOOR_DB}")
    peak = np.max(np.abs(x))
    if peak > 1.0:
        errs.append(f"clips (peak {peak:.3f})")
    if abs(np.mean(m)) > 0.01:
        errs.append(f"DC offset {np.mean(m):.4f}")
    edge = max(1, int(0.002 * rate))
    if not e["loop"]:
        # a click is a jump at the very start: the first samples must rise from silence
        if np.max(np.abs(x[0])) > 0.02 or np.max(np.abs(x[: max(1, int(0.0003 * rate))])) > 0.25:
            errs.append("starts with a click")
        if np.max(np.abs(x[-edge:])) > 0.02:
            errs.append("ends abruptly")
    else:
        jump = np.max(np.abs(x[-1] - x[0]))
        step = np.median(np.abs(np.diff(m))) * 8 + 0.02
        if jump > step:
            errs.append(f"loop seam jump {jump:.3f} > {step:.3f}")
        w = int(0.05 * rate)
        a = np.sqrt(np.mean(x[-w:] ** 2)) + 1e-9
        b = np.sqrt(np.mean(x[:w] ** 2)) + 1e-9
        # music has downbeats at the loop start, so the level test is for beds only
        if not e["file"].startswith("music/") and abs(20 * np.log10(a / b)) > 6:
            errs.append(f"loop seam level change {20 * np.log10(a / b):.1f} dB")
    env = envelope(m, rate)
    pk = int(np.argmax(env))
    above10 = np.nonzero(env >= 0.1 * env[pk])[0]
    above90 = np.nonzero(env >= 0.9 * env[pk])[0]
    attack = (above90[0] - above10[0]) * 0.01 if len(above10) and len(above90) else 0.0
    fig = dict(duration=dur, rms_db=rms_db, peak=peak, centroid=centroid(m[: rate * 30], rate),
               attack=attack, peak_time=pk * 0.01)
    return errs, fig


def sheet(entries, out, assets):
    """Spectrogram contact sheet (sox spectrogram per file, tiled with PIL)."""
    from PIL import Image, ImageDraw
    import tempfile
    tmp = tempfile.mkdtemp()
    tiles = []
    for e in entries:
        png = os.path.join(tmp, e["name"] + ".png")
        subprocess.run(["sox", os.path.join(assets, e["file"]), "-n", "remix", "-", "rate", "22050",
                        "spectrogram", "-x", "220", "-y", "97", "-r", "-m", "-z", "55", "-o", png], check=True)
        im = Image.open(png).convert("L")
        tile = Image.new("L", (224, 112), 255)
        tile.paste(im, (2, 13))
        ImageDraw.Draw(tile).text((3, 1), f"{e['name']} {e['duration']:.2f}s", fill=0)
        tiles.append(tile)
    cols = 8
    rows = (len(tiles) + cols - 1) // cols
    img = Image.new("L", (cols * 224, rows * 112), 255)
    for i, t in enumerate(tiles):
        img.paste(t, ((i % cols) * 224, (i // cols) * 112))
    img.save(out, optimize=True)
    print("wrote", out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheet", help="write a spectrogram contact sheet PNG")
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("--assets", default=ASSETS, help="assets folder to check (default: the repository's)")
    args = ap.parse_args()
    assets = args.assets
    entries = []
    for kind in ("sounds", "music"):
        with open(os.path.join(assets, kind, "manifest.json")) as f:
            entries += json.load(f)["files"]
    listed = {e["file"] for e in entries}
    failures = 0
    for kind in ("sounds", "music"):
        for fn in sorted(os.listdir(os.path.join(assets, kind))):
            if fn.endswith(".ogg") and f"{kind}/{fn}" not in listed:
                print(f"FAIL {kind}/{fn}: not in the manifest")
                failures += 1
    if not args.quiet:
        print(f"{'name':26s} {'dur':>6s} {'rms':>6s} {'peak':>5s} {'centr':>6s} {'att':>5s} {'pk@':>5s}")
    for e in entries:
        try:
            errs, fig = check_file(e, assets)
        except RuntimeError as ex:
            errs, fig = [f"does not decode: {ex}"], None
        if fig and not args.quiet:
            print(f"{e['name']:26s} {fig['duration']:6.2f} {fig['rms_db']:6.1f} {fig['peak']:5.2f} "
                  f"{fig['centroid']:6.0f} {fig['attack']:5.2f} {fig['peak_time']:5.2f}")
        for m in errs:
            print(f"FAIL {e['file']}: {m}")
        failures += bool(errs)
    total = len(entries)
    print(f"{total - failures} passed, {failures} failed")
    if args.sheet and not failures:  # the sheet needs every file to decode
        os.makedirs(os.path.dirname(os.path.abspath(args.sheet)), exist_ok=True)
        sheet(entries, args.sheet, assets)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
