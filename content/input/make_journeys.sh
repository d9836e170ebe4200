#!/bin/sh
# Writes the four player journeys, one for each gadget: the same shopping trip through the menu, then
# level 1 with that gadget. Run it after changing the trip; commit what it writes.
set -e
cd "$(dirname "$0")"
for gadget in booster:BOOSTER pogo:POGO rockets:ROCKETS oxygen:OXYGEN; do
    name=${gadget%%:*}
    button=${gadget#*:}
    cat > "journey_$name.txt" <<JOURNEY
tidebite-input 1
# A player's first session from a fresh save (written by make_journeys.sh; run with --credits 12000
# --autoplay): agree to the privacy notice, buy the Glow skin (6000) and the PartyHat (2500), raise
# health once (500), then play level 1 with the $button gadget (1000). On the beach the built-in
# player takes over. Presses name their buttons; each waits a second for the screen before it to
# settle (the splash takes twelve).
720 click I AGREE
900 click CUSTOMIZE
960 click SKINS
1020 click Glow
1080 click Buy
1140 click YES
1200 click SKINS/arrow_down
1260 click HEAD
1320 click PartyHat
1380 click Buy
1440 click YES
1500 click HEAD/arrow_down
# Back to the main screen: the menu's own back arrow, not an item's.
1560 click MenuUI/arrow_left
1680 click UPGRADES
1760 click HEALTH/arrow_right
1820 click MenuUI/arrow_left
1940 click PLAY
2020 click Level 1
2080 click $button
2140 click Play
JOURNEY
done
