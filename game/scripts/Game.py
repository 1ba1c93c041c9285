# The game itself: coins fall in threes into a mine shaft of six columns; lines of
# three or more of one kind (across, up or diagonal) break up for points, and the coins above
# drop into the gaps, which may make new lines. The game ends when a column fills to the top.
import App
import DDraw
import DSound
import GameBase
import StrHost

import Audio
import Board
import Screen

COLUMNS, ROWS = Board.COLUMNS, Board.ROWS
FAST_DROP_MS = 40
MOVE_REPEAT_MS = 130
LEVEL_COINS = 20
LANGUAGES = ("eng", "deu")
# The game-over screen stays this long whatever is pressed: a player still hammering the drop
# key must not skip it, nor type into the name entry.
OVER_HOLD_MS = 1500
# Score pop-ups rise quickly out of the way; those of one chain stack above each other.
POPUP_RISE = -0.12
POPUP_LIFT = -0.0002
POPUP_STACK = 34


def text(key):
    return StrHost.StrGet(key, key)


class Piece:
    """Three coins falling together, the lowest at `row` (a float while it falls)."""

    def __init__(self, kinds, column):
        self.kinds = list(kinds)
        self.column = column
        self.row = float(ROWS)


class Game:
    def __init__(self):
        # The language first: pages and sounds with a language variant load in it.
        self.choose_language(App.RCfgStrGet("Lang", b"eng").decode("latin-1").rstrip("\0"))
        self.screen = Screen.Screen()
        self.audio = Audio.Audio()
        self.board = Board.Board(self.screen.sprites, self.screen.coin_anims)
        self.falling = GameBase.ObjListType()
        self.effects = DDraw.PartsType(0, 0, 800, 600, 600)
        self.state = "title"
        self.piece = None
        self.level = 1
        self.next_kinds = self.random_kinds()
        self.held = {}
        self.name = ""
        self.place = App.HScoreNumb
        self.cleared = 0
        self.fall_wait = 0
        self.flash = 0
        self.over_hold = 0
        self.mouse_column = None
        self.start_level = max(1, min(9, App.RCfgIntGet("StartLevel", 1)))
        self.audio.music("title")

    # -- set-up ---------------------------------------------------------------------------------

    def choose_language(self, name):
        try:
            StrHost.LangIdSet(name)
        except ValueError:
            StrHost.LangIdSet(LANGUAGES[0])
        App.RCfgStrSet("Lang", StrHost.LangCurrNameGet())

    def next_language(self):
        current = StrHost.LangCurrNameGet()
        index = LANGUAGES.index(current) if current in LANGUAGES else -1
        self.choose_language(LANGUAGES[(index + 1) % len(LANGUAGES)])
        self.screen.reload_localized()
        self.audio.reload_localized()

    def random_kinds(self):
        # Early levels use fewer kinds, so lines come easily; all six from level 3.
        kinds = min(Board.KINDS, 3 + self.level)
        return [App.RandLim(kinds) for _ in range(3)]

    def start(self):
        self.board.clear()
        self.falling.FlushAll()
        self.effects.FlushAll()
        self.level = self.start_level
        self.cleared = 0
        App.HScoreGameNew()
        self.next_kinds = self.random_kinds()
        # The key that started the game is still down: it must not drop the first piece too.
        self.held = {"drop": True}
        self.spawn()
        self.state = "play"
        self.audio.music("theme")

    def fall_interval(self):
        return max(90, 650 - 55 * (self.level - 1))

    # -- the falling piece ------------------------------------------------------------------------

    def spawn(self):
        column = COLUMNS // 2 if self.mouse_column is None else self.mouse_column
        if not self.board.free(column, ROWS - 1):
            self.game_over()
            return
        self.piece = Piece(self.next_kinds, column)
        self.next_kinds = self.random_kinds()
        self.fall_wait = self.fall_interval()
        self.falling.FlushAll()
        for kind in self.piece.kinds:
            coin = Board.Coin(kind, self.screen.sprites, self.screen.coin_anims)
            self.falling.ObjAdd(coin)
        self.place_falling()

    def place_falling(self):
        for i, coin in enumerate(self.falling):
            coin.fX = float(Screen.column_x(self.piece.column))
            coin.fY = float(Screen.row_y(self.piece.row + i))

    def can_stand(self, column, row):
        return all(self.board.free(column, int(row) + i) or int(row) + i >= ROWS for i in range(3)) and row >= 0

    def move(self, step):
        if self.piece is None:
            return
        column = self.piece.column + step
        if 0 <= column < COLUMNS and self.can_stand(column, self.piece.row):
            self.piece.column = column
            self.audio.play("Move", Screen.column_x(column))
            self.place_falling()

    def turn(self):
        if self.piece is None:
            return
        self.piece.kinds = self.piece.kinds[1:] + self.piece.kinds[:1]
        for coin, kind in zip(self.falling, self.piece.kinds):
            coin.kind = kind
            coin.AInds = self.screen.coin_anims[kind]
        self.audio.play("Turn", Screen.column_x(self.piece.column))

    def drop_row(self):
        """Lowers the piece by one row; lands it when the row below is taken."""
        below = int(self.piece.row) - 1
        if below >= 0 and self.board.free(self.piece.column, below):
            self.piece.row = float(below)
            self.place_falling()
            return True
        self.land()
        return False

    def hard_drop(self):
        while self.piece is not None and self.drop_row():
            App.HScoreGameScoreAdd(1)

    def land(self):
        column, row = self.piece.column, int(self.piece.row)
        for i, kind in enumerate(self.piece.kinds):
            if row + i < ROWS + 3:
                self.board.place(column, row + i, kind)
        self.piece = None
        self.falling.FlushAll()
        self.audio.play("Land", Screen.column_x(column))
        self.resolve()
        if self.state != "play":
            return
        if self.board.overflowing():
            self.game_over()
        else:
            self.spawn()

    def resolve(self):
        chain = 0
        while True:
            cells = self.board.find_matches()
            if not cells:
                return
            chain += 1
            points = 10 * len(cells) * chain * self.level
            App.HScoreGameScoreAdd(points)
            for x, y in cells:
                self.screen.burst(self.effects, x, y, self.board.kind_at(x, y))
            cx = sum(Screen.column_x(x) for x, _ in cells) // len(cells)
            cy = sum(Screen.row_y(y) for _, y in cells) // len(cells)
            self.effects.AddText(self.screen.font, "+%d" % points, cx, cy - POPUP_STACK * (chain - 1), 0.0,
                                 POPUP_RISE, 0.0, POPUP_LIFT)
            self.audio.play("Clear", cx)
            self.board.remove(cells)
            self.board.settle()
            self.cleared += len(cells)
            if self.cleared >= LEVEL_COINS * self.level and self.level < 20:
                self.level += 1
                self.flash = 1500
                self.audio.play("Level")

    def game_over(self):
        self.piece = None
        self.falling.FlushAll()
        self.state = "over"
        self.audio.play("Over")
        self.audio.music("title")
        self.place = App.HScoreBestPlace()
        self.name = ""
        self.over_hold = OVER_HOLD_MS

    # -- input ------------------------------------------------------------------------------------

    def on_key(self, code, down):
        if not down:
            return
        handler = getattr(self, "key_" + self.state)
        handler(code)

    def key_title(self, code):
        if code in (App.VK_SPACE, App.VK_RETURN):
            self.start()
        elif code == App.VK_ESCAPE:
            App.Break()
        elif code == ord("L"):
            self.next_language()
        elif code == ord("O"):
            # The settings dialog opens between this run and the next; the new run starts with
            # what the player chose there.
            App.Restart(App.RstCfg)
        elif code in (App.VK_LEFT, App.VK_RIGHT):
            self.start_level = max(1, min(9, self.start_level + (1 if code == App.VK_RIGHT else -1)))
            App.RCfgIntSet("StartLevel", self.start_level)
        elif code in (App.VK_UP, App.VK_DOWN):
            self.audio.step_volume(DSound.VolTypeMus, 16 if code == App.VK_UP else -16)

    def key_play(self, code):
        if code in (App.VK_ESCAPE, ord("P")):
            self.state = "pause"
            return
        # A tap shorter than a frame is over before the next cycle polls the keys: act on the
        # key-down itself, and mark the control held so that the cycle does not act twice.
        if self.piece is None:
            return
        if self.repeat_starts("left", App.CtrlKeyLeft):
            self.move(-1)
        if self.repeat_starts("right", App.CtrlKeyRight):
            self.move(1)
        if self.edge_starts("turn", App.CtrlKeyTop):
            self.turn()
        if self.edge_starts("drop", App.CtrlKeyFire):
            self.hard_drop()

    def repeat_starts(self, name, key):
        if not App.CtrlKeyIsPressed(key) or self.held.get(name) is not None:
            return False
        self.held[name] = MOVE_REPEAT_MS * 2
        return True

    def edge_starts(self, name, key):
        if not App.CtrlKeyIsPressed(key) or self.held.get(name):
            return False
        self.held[name] = True
        return True

    def key_pause(self, code):
        if code == App.VK_ESCAPE:
            self.game_over()
        else:
            self.state = "play"

    def key_over(self, code):
        if self.over_hold > 0:
            return
        if self.place < App.HScoreNumb:
            self.state = "name"
        else:
            self.state = "title"

    def key_name(self, code):
        if code == App.VK_RETURN:
            App.HScoreNameSet(self.place, self.name or "Miner")
            self.state = "title"
        elif code == App.VK_BACK:
            self.name = self.name[:-1]
        else:
            char = App.VKeyToChar(code)
            if char is not None and 32 <= char < 127 and len(self.name) < 8:
                self.name += chr(char)

    def on_mouse_move(self, x, y):
        column = Screen.column_at(x)
        self.mouse_column = column
        if self.state == "play" and self.piece is not None and column is not None:
            step = 1 if column > self.piece.column else -1
            while column != self.piece.column:
                before = self.piece.column
                self.move(step)
                if self.piece is None or self.piece.column == before:
                    break

    def on_mouse_button(self, x, y, button, pressed):
        if not pressed:
            return
        if self.state == "play" and button == App.CtrlMouseLeft:
            self.hard_drop()
        elif self.state == "title":
            self.start()
        elif self.state in ("over", "pause"):
            self.key_over(0) if self.state == "over" else self.key_pause(0)

    def on_joystick(self, number, on):
        if on and number >= 4 and self.state != "play":
            self.on_key(App.VK_RETURN, True)

    def pressed(self, key, joy):
        return App.CtrlKeyIsPressed(key) or App.CtrlJoyIsPressed(joy)

    def edge(self, name, now):
        """True on the frame a control goes down."""
        before = self.held.get(name, False)
        self.held[name] = now
        return now and not before

    def repeat(self, name, now, elapsed):
        """True when a control goes down and then every MOVE_REPEAT_MS while it stays down."""
        if not now:
            self.held[name] = None
            return False
        wait = self.held.get(name)
        if wait is None:
            self.held[name] = MOVE_REPEAT_MS * 2
            return True
        wait -= elapsed
        if wait <= 0:
            self.held[name] = MOVE_REPEAT_MS
            return True
        self.held[name] = wait
        return False

    # -- the frame --------------------------------------------------------------------------------

    def on_cycle(self, elapsed):
        self.effects.Cycle(elapsed)
        self.screen.cycle(elapsed)
        if self.flash > 0:
            self.flash -= elapsed
        if self.over_hold > 0:
            self.over_hold -= elapsed
        if self.state != "play" or self.piece is None:
            return
        if self.repeat("left", self.pressed(App.CtrlKeyLeft, App.CtrlJoyLeft), elapsed):
            self.move(-1)
        if self.repeat("right", self.pressed(App.CtrlKeyRight, App.CtrlJoyRight), elapsed):
            self.move(1)
        if self.edge("turn", self.pressed(App.CtrlKeyTop, App.CtrlJoyTop)):
            self.turn()
        if self.edge("drop", self.pressed(App.CtrlKeyFire, App.CtrlJoyFire)):
            self.hard_drop()
            return
        fast = self.pressed(App.CtrlKeyBottom, App.CtrlJoyBottom)
        self.fall_wait -= elapsed
        interval = FAST_DROP_MS if fast else self.fall_interval()
        while self.piece is not None and self.fall_wait <= 0:
            self.fall_wait += interval
            if fast:
                App.HScoreGameScoreAdd(1)
            self.drop_row()
        if self.piece is not None and self.board.free(self.piece.column, int(self.piece.row) - 1):
            # Between rows the coins glide down by the share of the wait that has passed.
            glide = Screen.CELL * (1.0 - max(0.0, min(1.0, float(self.fall_wait) / interval)))
            for i, coin in enumerate(self.falling):
                coin.fY = float(Screen.row_y(self.piece.row + i)) + glide

    def on_render(self):
        s = self.screen
        s.background()
        if self.state == "title":
            s.title(self.start_level, self.audio.volume(DSound.VolTypeMus))
        else:
            s.board(self.board.field, self.falling, self.piece and self.piece.column)
            s.side(App.HScoreGameScoreGet(), self.level, self.next_kinds, self.flash > 0)
            self.effects.Render()
            s.render_lights()
            if self.state == "pause":
                s.banner(text("Paused"), text("PauseHelp"))
            elif self.state == "over":
                s.banner(text("GameOver"), text("NewBest") % (self.place + 1) if self.place < App.HScoreNumb
                         else text("PressKey"))
            elif self.state == "name":
                s.banner(text("EnterName"), self.name + "_")



def main():
    game = Game()
    App.Run(game.on_cycle, game.on_render, game.on_mouse_button, game.on_key, game.on_joystick, game.on_mouse_move)
    App.CfgSave()
