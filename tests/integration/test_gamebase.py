"""The GameBase module in the real executable: a few frames of a small game step."""
import unittest

from harness import HostTestCase


class GameBase(HostTestCase):
    def test_objects_fall_into_the_coin_field_during_frames(self):
        f = self.folder
        f.product({"Main.py": (
            "import App, GameBase\n"
            "from GameBase import *\n"
            "field = CoinFieldType(3)\n"
            "pieces = ObjListType()\n"
            "landed = []\n"
            "def land(piece):\n"
            "    piece.fSY = 0\n"
            "    field.ObjSet(piece.column, Float2IntNear(piece.fY / 10) - 1, piece)\n"
            "    landed.append(piece.column)\n"
            "    piece.StateKill()\n"
            "    return True\n"
            "class Piece(ObjBaseType):\n"
            "    def __init__(self, column):\n"
            "        ObjBaseType.__init__(self)\n"
            "        self.column = column\n"
            "        self.fSY = 1\n"
            "        self.EvSet(EvOutBottom, land, 20 + 10 * column)\n"
            "for column in range(3):\n"
            "    pieces.ObjAdd(Piece(column))\n"
            "frames = []\n"
            "def cycle(ms):\n"
            "    pieces.ListCycle(16)\n"
            "    frames.append(pieces.ListFlushKilled())\n"
            "    if len(frames) == 4: App.Break()\n"
            "App.Run(cycle, lambda: None)\n"
            "print(landed, frames)\n"
            "print([field.ColSizeYGet(x) for x in range(3)], field.NotEmptyAllFind(), pieces.IsEmptyCheck())\n"
            "print(round(FloatWeight(12, 10, 2), 3), type(field.ObjGet(2, 4)).__name__, field.ObjGet(2, 3))\n")})
        # Frames of 16: the pieces reach y 32, 32 and 48 when they first pass their bounds of 20, 30
        # and 40, so they land in rows 2, 2 and 4.
        self.assertRan(f.run(), "[0, 1, 2] [False, True, True, False]\n"
                                "[3, 3, 5] 4 True\n"
                                "28.0 Piece None\n")


if __name__ == "__main__":
    unittest.main()
