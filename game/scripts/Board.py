# The mine shaft: columns of coins kept in a CoinFieldType, row 0 at the bottom. A coin is an
# ObjBaseType whose animation shows its kind; its place on screen comes from CoinRender.
import GameBase

COLUMNS = 6
ROWS = 12
KINDS = 6
MATCH = 3
# Directions that make a line: across, up, and both diagonals.
LINES = ((1, 0), (0, 1), (1, 1), (1, -1))


class Coin(GameBase.ObjBaseType):
    def __init__(self, kind, page, anims):
        GameBase.ObjBaseType.__init__(self)
        self.kind = kind
        self.APage = page
        self.AInds = anims[kind]


class Board:
    def __init__(self, page, anims):
        self.page = page
        self.anims = anims
        self.field = GameBase.CoinFieldType(COLUMNS)

    def clear(self):
        self.field = GameBase.CoinFieldType(COLUMNS)

    def kind_at(self, x, y):
        coin = self.field.ObjGet(x, y)
        return None if coin is None else coin.kind

    def height(self, x):
        return self.field.NotEmptyColFind(x) + 1

    def free(self, x, y):
        return 0 <= x < COLUMNS and y >= 0 and self.field.ObjGet(x, y) is None

    def place(self, x, y, kind):
        self.field.ObjSet(x, y, Coin(kind, self.page, self.anims))

    def overflowing(self):
        return self.field.NotEmptyAllFind() >= ROWS

    def find_matches(self):
        """Marks every coin in a line of MATCH or more of one kind with its flag; returns the cells."""
        self.field.FlagSetAll(0)
        found = []
        for x in range(COLUMNS):
            for y in range(self.height(x)):
                kind = self.kind_at(x, y)
                if kind is None:
                    continue
                for dx, dy in LINES:
                    if self.kind_at_safe(x - dx, y - dy) == kind:
                        continue  # counted from the line's first coin
                    run = 1
                    while self.kind_at_safe(x + dx * run, y + dy * run) == kind:
                        run += 1
                    if run >= MATCH:
                        for i in range(run):
                            cell = (x + dx * i, y + dy * i)
                            if not self.field.FlagSet(cell[0], cell[1], 1):
                                found.append(cell)
        return found

    def kind_at_safe(self, x, y):
        if not 0 <= x < COLUMNS or y < 0 or y >= self.field.ColSizeYGet(x):
            return None
        return self.kind_at(x, y)

    def remove(self, cells):
        for x, y in cells:
            self.field.ObjSet(x, y, None)

    def settle(self):
        """Drops coins into the gaps below them; True when any moved."""
        moved = False
        for x in range(COLUMNS):
            target = 0
            for y in range(self.field.ColSizeYGet(x)):
                coin = self.field.ObjGet(x, y)
                if coin is None:
                    continue
                if y != target:
                    self.field.ObjSet(x, target, coin)
                    self.field.ObjSet(x, y, None)
                    moved = True
                target += 1
        return moved
