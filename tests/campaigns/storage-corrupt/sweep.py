#!/usr/bin/env python3
"""Corrupt-store sweep: every key of the game's key table (game/foundation/stored_keys.h) is set to
garbage of each kind in an otherwise sound store, and the game plays a free level on it. Each run must
exit 0, play every frame, keep the store in use (nothing moved aside, still persistent), and name in
its log each entry it had to skip on loading. Keys read during the run with the wrong kind are counted
as named too; keys the level never reads are listed apart.

  sweep.py --build build/ci [--quick] [--jobs 4]

--quick sets every key to the same garbage at once, one run per kind (the CI version); the full sweep
also runs each key with each garbage on its own.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
FRAMES = 300

# name, SQL literal, whether the loader itself must skip it (then the key is always named in the log),
# and which keys get it: "all", or "text" / "int" for the keys holding that kind.
GARBAGE = [
    ("null", "NULL", True, "all"),
    ("blob", "x'deadbeef00'", True, "all"),
    ("real", "3.75", True, "all"),
    ("beyond-32-bits", "4294967299", True, "all"),
    ("most-negative-64-bit", "-9223372036854775808", True, "all"),
    ("wrong-type-text", "'not a number'", False, "int"),
    ("wrong-type-integer", "12345", False, "text"),
    ("empty-text", "''", False, "all"),
    ("not-base64", "'%%%-not-base64-%%%'", False, "all"),
    ("int-array-torn-element", "'AQID'", False, "all"),
    ("bool-array-huge-count", "'Av///38B'", False, "all"),
    ("string-array-lengths-past-body", "'A8jI|ab'", False, "all"),
    ("bool-array-where-int-array", "'AgMAAAAF'", False, "all"),
    ("int32-max", "2147483647", False, "int"),
    ("int32-min", "-2147483648", False, "int"),
]


def keys_for(garbage, table):
    wanted = garbage[3]
    return [key for key, is_text in table if wanted == "all" or (wanted == "text") == is_text]


# Garbage that is not a value the game could have stored must read exactly as the defaults do. The
# int32 extremes are real values, so the game may well play differently with them.
def garbage_is_replaced(kind):
    return not kind.startswith("int32-")


def stored_keys():
    """The key table's keys, each with whether the game keeps a text (texts, dates, arrays) there."""
    text = open(os.path.join(ROOT, "game/foundation/stored_keys.h")).read()
    found = {}
    for name, key, comment in re.findall(r'constexpr const char\* (\w+) =\s*"([^"]*)";[ \t]*(?://(.*))?', text):
        found[name] = (key, bool(re.search(r"string|text|\[\]|JSON", comment)))
    found.pop("DefaultSkin", None)  # a value, not a key
    suffix = found.pop("NoticeDataSuffix", None)
    if suffix is not None:
        found["NoticeData"] = (found["Notice"][0] + suffix[0], True)
    return sorted(found.values())


def make_store(folder, rows):
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(folder, "settings.db"))
    db.execute("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID")
    for key, literal in rows:
        db.execute(f"INSERT INTO entries VALUES (?, {literal})", (key,))
    db.commit()
    db.close()


def run_game(tidebite, folder):
    report = os.path.join(folder, "r.json")
    proc = subprocess.run(
        [tidebite, "--headless", "--play-level", "-2", "--frames", str(FRAMES), "--save-dir", folder,
         "--report", report],
        cwd=ROOT, capture_output=True, text=True, timeout=300,
        env=dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy"))
    try:
        data = json.load(open(report))
    except (OSError, ValueError):
        data = {}
    return proc.returncode, proc.stderr, data


# What a run played; with garbage replaced by defaults it must match a run on a sound, empty store.
def played(report):
    return {k: v for k, v in report.items() if k not in ("errors", "real_time", "storage")}


def trial(tidebite, work, name, keys, garbage, baseline):
    kind, literal, skipped_on_load, _ = garbage
    folder = tempfile.mkdtemp(dir=work, prefix=name + "-")
    make_store(folder, [(k, literal) for k in keys])
    code, log, report = run_game(tidebite, folder)
    problems = []
    if code != 0:
        problems.append(f"exit {code}" + (" (killed by a signal)" if code < 0 else ""))
    if report.get("frames") != FRAMES:
        problems.append(f"played {report.get('frames')} frames")
    if report.get("storage", {}).get("state") != "persistent":
        problems.append(f"store not in use: {report.get('storage')}")
    if any(f.startswith("settings.db.unreadable") for f in os.listdir(folder)):
        problems.append("store moved aside")
    named = [k for k in keys if f"'{k}'" in log or f"for {k}" in log or f"{k} is not" in log]
    unnamed = [k for k in keys if k not in named]
    if skipped_on_load and unnamed:
        problems.append("not named in the log: " + ", ".join(unnamed))
    new_errors = sorted(set(report.get("errors", [])) - set(baseline.get("errors", [])))
    same_play = played(report) == played(baseline)
    if garbage_is_replaced(kind) and not same_play:
        problems.append("played differently from a sound store")
    if not problems:
        shutil.rmtree(folder)
    return {"name": name, "kind": kind, "keys": len(keys), "problems": problems, "named": len(named),
            "same_play": same_play, "named_keys": named,
            "unnamed": unnamed, "new_errors": new_errors, "folder": folder, "tail": log[-2000:]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build/ci"))
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    tidebite = os.path.abspath(os.path.join(args.build, "tidebite"))
    table = stored_keys()
    keys = [key for key, _ in table]
    work = tempfile.mkdtemp(prefix="tidebite-corrupt-")

    clean = tempfile.mkdtemp(dir=work, prefix="clean-")
    make_store(clean, [])
    code, log, report = run_game(tidebite, clean)
    if code != 0:
        print(f"the game fails on a sound store (exit {code}):\n{log[-2000:]}")
        return 1
    baseline = report

    jobs = [(f"all-{g[0]}", keys_for(g, table), g) for g in GARBAGE]
    if not args.quick:
        jobs += [(f"{k}-{g[0]}", [k], g) for g in GARBAGE for k in keys_for(g, table)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda j: trial(tidebite, work, *j, baseline), jobs))

    failed = [r for r in results if r["problems"]]
    print(f"keys in the key table: {len(keys)}; garbage kinds: {len(GARBAGE)}; runs: {len(results)}"
          f" ({FRAMES} frames each, --play-level -2)")
    print(f"{'garbage':32} {'runs':>5} {'ok':>5} {'same play as a sound store':>27} {'keys named in log (all at once)':>32}")
    for kind, _, _, _ in GARBAGE:
        mine = [r for r in results if r["kind"] == kind]
        together = next(r for r in mine if r["name"] == f"all-{kind}")
        ok = sum(1 for r in mine if not r["problems"])
        same = sum(1 for r in mine if r["same_play"])
        print(f"{kind:32} {len(mine):5} {ok:5} {same:>21} of {len(mine):<5} {together['named']:>26} of "
              f"{together['keys']}")
    wrong_kind = [r for r in results if r["name"] in ("all-wrong-type-text", "all-wrong-type-integer")]
    never_named = sorted(set(keys) - {k for r in wrong_kind for k in r["named_keys"]})
    print("keys read with the wrong kind during the level (named for read-time garbage): "
          + (", ".join(sorted(set(keys) - set(never_named))) or "none"))
    print("keys this level never reads with the wrong kind (so never named for read-time garbage): "
          + (", ".join(never_named) or "none"))
    differed = [r["name"] for r in results if not r["same_play"]]
    print(f"runs that played differently from a sound store: {len(differed)}"
          + (" (" + ", ".join(differed) + ")" if differed else ""))
    extra = sorted({e for r in results for e in r["new_errors"]})
    print(f"errors beyond a clean run's: {len(extra)}")
    for e in extra[:20]:
        print(f"  {e}")
    print(f"failed runs: {len(failed)}")
    for r in failed:
        print(f"  {r['name']}: {'; '.join(r['problems'])} (store kept in {r['folder']})")
        print("    " + r["tail"].replace("\n", "\n    ")[-800:])
    if not failed:
        shutil.rmtree(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
