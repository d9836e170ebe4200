#!/usr/bin/env bash
# The installed game fits the Linux desktop: `cmake --install` puts the launcher entry, the icon at
# every size and the software-centre description where desktops look; the entry and the description
# pass their validators and name the same app as content/config/app.json; the description's newest
# release is the project's version; and the installed `tidebite --version` answers from any folder.
# Usage: scripts/checks-built/desktop-install.sh <build-dir>
set -euo pipefail
build=$(cd "${1:?usage: desktop-install.sh <build-dir>}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "desktop-install: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

app_id=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["identifier"])' \
  "$root/content/config/app.json")
version=$(sed -n 's/^project(Tidebite VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "no $app_id.desktop in share/applications"
[ -f "$metainfo" ] || fail "no $app_id.metainfo.xml in share/metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $app_id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses $app_id.metainfo.xml"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"

python3 - "$prefix" "$app_id" "$version" "$metainfo" <<'PY'
import struct, sys
import xml.etree.ElementTree as ET
prefix, app_id, version, metainfo = sys.argv[1:]
failures = []
for size in (16, 32, 48, 64, 128, 256, 512):
    path = f"{prefix}/share/icons/hicolor/{size}x{size}/apps/{app_id}.png"
    try:
        head = open(path, "rb").read(24)
    except OSError:
        failures.append(f"missing {path}")
        continue
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        failures.append(f"{path} is not a PNG")
        continue
    w, h = struct.unpack(">II", head[16:24])
    if (w, h) != (size, size):
        failures.append(f"{path} is {w}x{h}, not {size}x{size}")
component = ET.parse(metainfo).getroot()
if component.findtext("id") != app_id:
    failures.append(f"metainfo id is {component.findtext('id')}, not {app_id}")
launchable = component.findtext("launchable")
if launchable != f"{app_id}.desktop":
    failures.append(f"metainfo launches {launchable}, not {app_id}.desktop")
releases = component.findall("releases/release")
if not releases or releases[0].get("version") != version:
    newest = releases[0].get("version") if releases else "none"
    failures.append(f"metainfo's newest release is {newest}, the project is {version}")
if failures:
    sys.exit("desktop-install: " + "; ".join(failures))
PY

answer=$(cd / && env -u TIDEBITE_DATA_DIR "$prefix/bin/tidebite" --version)
[ "$answer" = "tidebite $version" ] || fail "installed tidebite --version said '$answer'"
echo "desktop-install: entry, icons and description installed and valid; $answer"
