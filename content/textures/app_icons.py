"""Resizes assets/sprites/app_icon.png into the desktop's icon sizes.

The desktop picks the nearest size it is given, so each is resampled from the 512 pixel master
rather than left for the icon theme to scale at run time (small icons blur badly that way).
Writes packaging/linux/icons/<N>x<N>/com.tidebite.game.png; build.sh runs it after sprites.py.
"""
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MASTER = os.path.join(ROOT, "assets", "sprites", "app_icon.png")
OUT = os.path.join(ROOT, "packaging", "linux", "icons")
APP_ID = "com.tidebite.game"
SIZES = (16, 32, 48, 64, 128, 256, 512)


def main():
    master = Image.open(MASTER).convert("RGBA")
    for size in SIZES:
        folder = os.path.join(OUT, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        icon = master if master.size == (size, size) else master.resize((size, size), Image.LANCZOS)
        icon.save(os.path.join(folder, f"{APP_ID}.png"), optimize=True)
    print(f"app_icons: {len(SIZES)} sizes in {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
