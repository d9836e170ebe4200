#!/usr/bin/env bash
# Photographs the options screen's preview pictures (assets/previews/) from the game itself: the
# beach drawn headless with one option changed at a time, cropped to 480x270, halves of two shots
# side by side where the picture compares a low and a high setting. Needs a built game
# (TIDEBITE_BIN, default build/ci/tidebite), sqlite3 to set the stored options and ImageMagick.
# The runs are seeded, so the same build photographs the same pictures.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${TIDEBITE_BIN:-$root/build/ci/tidebite}"
out="$root/assets/previews"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for tool in sqlite3 convert; do
  command -v "$tool" > /dev/null || { echo "content/previews: $tool is needed (apt-get install sqlite3 imagemagick)" >&2; exit 1; }
done

# shot NAME SECONDS "ARGS" KEY=VALUE...: a screenshot of the beach with those stored options.
shot() {
  local name=$1 seconds=$2 args=$3
  shift 3
  mkdir -p "$work/$name"
  "$bin" --headless --frames 1 --save-dir "$work/$name" $args > /dev/null 2>&1
  sqlite3 "$work/$name/settings.db" "insert or replace into entries values('_Resolution', 100)"
  for kv in "$@"; do
    sqlite3 "$work/$name/settings.db" "insert or replace into entries values('${kv%=*}', ${kv#*=})"
  done
  "$bin" --headless --seed 3 --seconds "$seconds" --save-dir "$work/$name" $args \
    --screenshot "$work/$name.png" > "$work/$name.log" 2>&1
}
# split A B X Y OUT: the left half of A's 480x270 crop at (X, Y) beside the right half of B's.
split() {
  convert \( "$work/$1.png" -crop 240x270+"$3"+"$4" +repage \) \
    \( "$work/$2.png" -crop 240x270+$(($3 + 240))+"$4" +repage \) +append \
    -fill white -draw "rectangle 239,0 240,269" "$out/$5.png"
}

free="--play-level -2"
mission="--play-level 0 --autoplay"
shot plain 14 "$free" &
shot low_resolution 14 "$free" _Resolution=30 &
shot low_textures 14 "$free" _TextureQuality=0 &
shot high_textures 14 "$free" _TextureQuality=3 &
shot shadows 14 "$free" _ShadowQuality=3 &
shot low_detail 14 "$free" _LevelOfDetail=0 &
wait
shot high_detail 14 "$free" _LevelOfDetail=3 &
shot first_bite 20 "$mission" &   # the first bite: its blood on the wet sand
shot second_bite 22.5 "$mission" &  # the second: the burst of gore
wait

split low_resolution plain 420 300 preview_resolution
split low_textures high_textures 400 430 preview_texture
split plain shadows 420 430 preview_shadows
split low_detail high_detail 560 70 preview_detail
convert "$work/plain.png" -crop 480x270+0+250 +repage "$out/preview_water.png"
convert "$work/first_bite.png" -crop 240x135+620+601 +repage -resize 480x270 "$out/preview_wet.png"
convert "$work/second_bite.png" -crop 480x270+420+288 +repage "$out/preview_gore.png"
echo "content/previews: wrote $(ls "$out" | wc -l) pictures to $out"
