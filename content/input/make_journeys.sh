#!/bin/sh
# Writes the player journeys, one for each gadget: the same shopping trip through the menu, then
# level 1 with that gadget; and the trip once more by finger alone (journey_touch.txt, run with
# --touch: taps, and the built-in player's thumbs on the on-screen controls in the beach). Run it
# after changing the trip; commit what it writes.
set -e
cd "$(dirname "$0")"
for journey in booster:BOOSTER:click pogo:POGO:click rockets:ROCKETS:click oxygen:OXYGEN:click touch:POGO:tap; do
    name=${journey%%:*}
    rest=${journey#*:}
    button=${rest%%:*}
    press=${rest#*:}
    cat > "journey_$name.txt" <<JOURNEY
tidebite-input 1
# A player's first session from a fresh save (written by make_journeys.sh; run with --credits 12000
# --autoplay, the touch journey with --touch too): agree to the privacy notice, buy the Glow skin
# (6000) and the PartyHat (2500), raise health once (500), then play level 1 with the $button gadget
# (1000). On the beach the built-in
# player takes over. Presses name their buttons; each waits a second for the screen before it to
# settle (the splash takes twelve).
720 $press I AGREE
900 $press CUSTOMIZE
960 $press SKINS
1020 $press Glow
1080 $press Buy
1140 $press YES
1200 $press SKINS/arrow_down
1260 $press HEAD
1320 $press PartyHat
1380 $press Buy
1440 $press YES
1500 $press HEAD/arrow_down
# Back to the main screen: the menu's own back arrow, not an item's.
1560 $press MenuUI/arrow_left
1680 $press UPGRADES
1760 $press HEALTH/arrow_right
1820 $press MenuUI/arrow_left
1940 $press PLAY
# The level list opens behind a short advertisement card; its close button comes after a countdown.
2200 $press AdCard/Close
2260 $press Level 1
2320 $press $button
2380 $press Play
JOURNEY
done
