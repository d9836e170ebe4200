#!/usr/bin/env bash
# The daily login calendar and the lucky draw played through the command line, with --now stepping
# the local clock over days and hours and one save folder kept between the runs:
#   bash tests/scripts/rewards_walkthrough.sh build/ci/tidebite
set -euo pipefail
exe=${1:?usage: rewards_walkthrough.sh path/to/tidebite}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

# Runs a scene at a time and prints the Credits the run ended with.
credits_after() {
  local scene=$1 now=$2 seconds=$3
  "$exe" --headless --scene "$scene" --now "$now" --seconds "$seconds" --save-dir "$work/save" \
    --report "$work/report.json" >"$work/log.txt" 2>&1 || { cat "$work/log.txt"; exit 1; }
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert not r["errors"], r["errors"]; print(r["credits"])' \
    "$work/report.json"
}
expect() {
  if [[ "$2" != "$3" ]]; then echo "FAIL: $1: expected $3 Credits, got $2"; exit 1; fi
  echo "ok: $1 ($2 Credits)"
}

# The calendar (content/data/daily_rewards.json: 100, 150, 200, PartyHat, ... 15 days).
expect "first start collects day 1" "$(credits_after rewards-preview 2026-03-27T10:00:00 2)" 1100
expect "the same day offers nothing more" "$(credits_after rewards-preview 2026-03-27T20:00:00 2)" 1100
expect "day 2" "$(credits_after rewards-preview 2026-03-28T09:00:00 2)" 1250
expect "day 3 missed: day 4 brings it along (200 and an item)" \
  "$(credits_after rewards-preview 2026-03-30T23:30:00 2)" 1450
grep -q "offered days 3 and 2" "$work/log.txt" || { echo "FAIL: day 4 did not offer days 3 and 4"; exit 1; }
expect "after the calendar's end nothing is offered" "$(credits_after rewards-preview 2026-04-20T10:00:00 2)" 1450

# The lucky draw (wheel 1: 100, 150, 200, 250, 300 and a Scarf), one draw a run, two before a lock.
t0="2026-05-01T09:00:00"
first=$(credits_after rewards-wheel $t0 16)
[[ $first -gt 1450 ]] || { echo "FAIL: the first draw won nothing"; exit 1; }
echo "ok: first draw ($first Credits)"
second=$(credits_after rewards-wheel 2026-05-01T09:01:00 16)
[[ $second -gt $first ]] || { echo "FAIL: the second draw won nothing"; exit 1; }
echo "ok: second draw ($second Credits)"
expect "locked after two draws" "$(credits_after rewards-wheel 2026-05-01T11:00:00 16)" "$second"
third=$(credits_after rewards-wheel 2026-05-01T12:02:00 16)
[[ $third -gt $second ]] || { echo "FAIL: three hours on, the wheel did not draw"; exit 1; }
fourth=$(credits_after rewards-wheel 2026-05-01T12:03:00 16)
fifth=$(credits_after rewards-wheel 2026-05-01T15:04:00 16)
expect "five draws win the five Credits segments" "$fifth" $((1450 + 100 + 150 + 200 + 250 + 300))
expect "the sixth draw wins the item, not Credits" "$(credits_after rewards-wheel 2026-05-01T15:05:00 16)" "$fifth"
echo "rewards walkthrough passed"
