"""Output folders of the texture pipeline."""
import os


def fresh_folder(path):
    """Creates path if needed and removes the PNGs a previous build left there,
    so a renamed or dropped image does not linger in assets/."""
    os.makedirs(path, exist_ok=True)
    for f in os.listdir(path):
        if f.endswith(".png"):
            os.remove(os.path.join(path, f))
