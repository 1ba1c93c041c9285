"""Media files that nobody here made: tracker music, Ogg Vorbis sounds and indexed PNG and JPEG
pictures from Debian's game packages, which scripts/install-deps --test unpacks into .test-data/
(never committed). Tests that read them skip, saying so, when that folder lacks a package."""
import glob
import os
import unittest

TEST_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../.test-data")

# Package: the files it must ship, as patterns under its usr/share.
PACKAGES = {
    "gltron": ["games/gltron/data/*.ogg", "games/gltron/music/*.it", "games/gltron/art/default/*.png"],
    "njam-data": ["games/njam/data/*.xm", "games/njam/data/*.jpg"],
    "pingus-data": ["games/pingus/data/music/*.it", "games/pingus/data/images/textures/*.jpg",
                    "games/pingus/data/images/worldmaps/*.jpg", "games/pingus/data/images/story/*.png",
                    "games/pingus/data/images/core/menu/*.png", "games/pingus/data/images/worldobjs/*.png",
                    "games/pingus/data/images/pingus/player0/*.png", "games/pingus/data/images/fonts/*.png"],
    "sdl-ball-data": ["games/sdl-ball/default/snd/*.ogg", "games/sdl-ball/dio-sound-theme/snd/*.ogg",
                      "games/sdl-ball/default/gfx/bg/*.jpg"],
    # Its music holds two files whose last header page also carries audio packets.
    "trackballs-data": ["games/trackballs/music/*.ogg", "games/trackballs/images/*.jpg",
                        "games/trackballs/levels/*.jpg", "games/trackballs/images/*.png"],
    "solarwolf": ["games/solarwolf/data/music/*.xm", "games/solarwolf/data/music/*.ogg",
                  "games/solarwolf/data/*.png"],
    "dodgindiamond2": ["games/dodgindiamond2/*.xm"],
    "ceferino-data": ["games/ceferino/music/*.xm", "games/ceferino/ima/*.jpg", "games/ceferino/ima/*.png"],
}

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
INDEXED = 3  # the PNG colour type of palette pictures, the kind the host's pages take


def unpacked(package):
    """The package's unpacked usr/share, or None when install-deps has not fetched it."""
    root = os.path.join(TEST_DATA, package)
    if not os.path.exists(os.path.join(root, ".extracted")):
        return None
    return os.path.join(root, "tree", "usr", "share")


def skip_unless_fetched():
    absent = [package for package in PACKAGES if unpacked(package) is None]
    if absent:
        raise unittest.SkipTest("the test data packages %s are not in %s: run scripts/install-deps --test"
                                % (", ".join(absent), os.path.normpath(TEST_DATA)))


def files_with(*suffixes):
    """(package, path) of every file the packages ship with one of the suffixes, in a fixed order."""
    found = []
    for package, patterns in PACKAGES.items():
        share = unpacked(package)
        for pattern in patterns:
            paths = sorted(glob.glob(os.path.join(share, pattern)))
            if not paths:
                raise RuntimeError("%s no longer ships %s" % (package, pattern))
            found += [(package, path) for path in paths if path.lower().endswith(suffixes)]
    return found


def is_indexed_png(path):
    with open(path, "rb") as f:
        head = f.read(26)
    return head[:8] == PNG_SIGNATURE and head[12:16] == b"IHDR" and head[25] == INDEXED


def pictures():
    """(package, path) of the JPEGs and the indexed PNGs."""
    return [(package, path) for package, path in files_with(".png", ".jpg")
            if path.endswith(".jpg") or is_indexed_png(path)]
