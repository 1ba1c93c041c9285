# Everything the game draws: pages, where the shaft sits on the screen, the panels and effects.
import App
import DDraw
import StrHost

CELL = 40
SHAFT_LEFT = 280
SHAFT_BOTTOM = 580
COLUMNS = 6
ROWS = 12
SHAFT = (SHAFT_LEFT, SHAFT_BOTTOM - ROWS * CELL, SHAFT_LEFT + COLUMNS * CELL, SHAFT_BOTTOM)

EMPTY_PLACE = "Empty"

WHITE = DDraw.RGBA(255, 255, 255, 255)
GOLD = DDraw.RGBA(255, 200, 60, 255)
SHAFT_EDGE = DDraw.RGBA(110, 80, 50, 255)
SHAFT_FILL = DDraw.RGBA(16, 12, 20, 255)
GUIDE = DDraw.RGBA(40, 34, 52, 255)
# The coins' own colours, for the sparks of a broken line.
COIN_COLOURS = ((255, 70, 60), (70, 200, 90), (80, 140, 255), (250, 210, 60), (200, 90, 230), (90, 220, 230))


def column_x(column):
    return SHAFT_LEFT + CELL // 2 + CELL * column


def row_y(row):
    return int(SHAFT_BOTTOM - CELL // 2 - CELL * row)


def column_at(x):
    column = (x - SHAFT_LEFT) // CELL
    return column if 0 <= column < COLUMNS else None


def text(key):
    return StrHost.StrGet(key, key)


class Screen:
    def __init__(self):
        self.back = DDraw.PageMake("Gfx/Back")
        self.sprites = DDraw.PageMake("Gfx/Sprites")
        self.font = DDraw.PageMake("Gfx/Font")
        self.big = DDraw.PageMake("Gfx/FontBig")
        self.coin_frames = self.sprites.AnimListGet(["Coin%d" % kind for kind in range(6)])
        self.coin_anims = [self.sprites.AnimMake(["Coin%d" % kind]) for kind in range(6)]
        self.sparkle = self.sprites.AnimMake(["Spark0", "Spark1", "Spark2", "Spark3"])
        self.cursor = self.sprites.AnimIndGet("Cursor")
        self.flag = DDraw.PageMake("Gfx/Flag")
        self.glow = DDraw.PageMake("Gfx/Glow")
        # Lights need a screen that adds colours; elsewhere the game goes without them.
        self.lights = DDraw.LightMake() if DDraw.LightIsPresent() else None
        self.title_coins = DDraw.PartsType(-40, -40, 840, 640, 80)
        self.title_wait = 0

    def reload_localized(self):
        """Pages with a language variant, made again after the language changed."""
        self.flag = DDraw.PageMake("Gfx/Flag")

    def cycle(self, elapsed):
        self.title_coins.Cycle(elapsed)
        if self.lights:
            self.lights.Cycle(elapsed)
        self.title_wait -= elapsed
        if self.title_wait <= 0:
            self.title_wait = 250
            kind = App.RandLim(6)
            self.title_coins.AddImg(self.sprites, self.coin_frames[kind], App.RandFRange(20.0, 780.0),
                                    -30.0, App.RandFRange(-0.02, 0.02), 0.05, 0.0, 0.0002)

    def background(self):
        self.back.RectOutFast(0, 0, 800, 600, 0, 0, 0)

    def centred(self, page, line, y, x=400):
        page.TextOutCenter(line, x, y)

    def title(self, start_level, music_level):
        self.title_coins.Render()
        self.centred(self.big, text("GameTitle"), 130)
        self.centred(self.font, text("PressStart"), 190)
        self.centred(self.font, text("Controls"), 235)
        self.centred(self.font, text("Controls2"), 262)
        music_percent = (music_level * 100 + 64) // 128
        self.centred(self.font, text("Options") % (start_level, music_percent), 300)
        language = text("Language")
        self.centred(self.font, language, 330, 380)
        right = 380 + (self.font.TextOutRectGet(language)[2] + 1) // 2
        self.flag.RectOut(right + 12, 306, right + 12 + self.flag.SizeX, 306 + self.flag.SizeY, 0, 0, 0)
        self.centred(self.font, text("TableTitle"), 380)
        self.centred(self.font, text("OptionsEntry"), 570)
        for place, (name, score) in enumerate(App.HScoreGet()):
            y = 412 + 28 * place
            self.font.TextOutRight("%d." % (place + 1), 300, y)
            # The score table names its unused places "Empty" in its stored data; show that in the
            # player's language.
            self.font.TextOutLeft(text("EmptyPlace") if name == EMPTY_PLACE else name, 320, y)
            self.font.TextOutRight(str(score), 500, y)

    def board(self, field, falling, column):
        left, top, right, bottom = SHAFT
        DDraw.FillRect(left - 6, top - 6, right + 6, bottom + 6, SHAFT_EDGE)
        DDraw.FillRect(left, top, right, bottom, SHAFT_FILL)
        if column is not None:
            DDraw.FillRect(column_x(column) - CELL // 2, top, column_x(column) + CELL // 2, bottom, GUIDE)
            self.sprites.AnimOut(self.cursor, column_x(column), bottom + 2)
        field.CoinRender(column_x(0), row_y(0), CELL, -CELL, [0] * COLUMNS, left, top, right, bottom)
        half = self.glow.SizeX // 2
        for coin in falling:
            x, y = int(coin.fX), int(coin.fY)
            self.glow.RectOut(x - half, y - half, x + half, y + half, 0, 0, 1, left, top, right, bottom)
        falling.ListRender(0, 0, left, top, right, bottom)

    def side(self, score, level, next_kinds, flash):
        self.font.TextOutLeft(text("Score"), 560, 120)
        self.big.TextOutLeft(str(score), 560, 170)
        self.font.TextOutLeft(text("Level") % level, 560, 230)
        if flash:
            self.big.TextOutCenter(text("LevelUp"), 400, 80)
        self.font.TextOutLeft(text("Next"), 560, 290)
        for i, kind in enumerate(next_kinds):
            self.sprites.AnimOut(self.coin_frames[kind], 600, 400 - CELL * i)
        self.font.TextOutLeft(text("Best") % App.HScoreGet()[0][1], 560, 480)

    def render_lights(self):
        if self.lights:
            self.lights.Render()

    def banner(self, headline, line):
        DDraw.FillRect(150, 230, 650, 370, SHAFT_EDGE)
        DDraw.FillRect(156, 236, 644, 364, SHAFT_FILL)
        self.centred(self.big, headline, 290)
        self.centred(self.font, line, 340)

    def burst(self, effects, column, row, kind):
        """A broken coin: a sparkle where it was, and sparks in its colour flying off."""
        x, y = float(column_x(column)), float(row_y(row))
        effects.AddSeq(self.sprites, self.sparkle, 60, x, y)
        r, g, b = COIN_COLOURS[kind % len(COIN_COLOURS)]
        if self.lights:
            # A glow in the coin's colour that fades as the sparks fly.
            self.lights.AddTime(700, DDraw.RGBA(r // 2, g // 2, b // 2, 255), DDraw.RGBA(0, 0, 0, 255), 72, 72, x, y)
        for _ in range(6):
            effects.AddFRectTime(4, 4, DDraw.RGBA(r, g, b, 255), DDraw.RGBA(r // 4, g // 4, b // 4, 255), 600, x, y,
                                 App.RandFRange(-0.15, 0.15), App.RandFRange(-0.25, 0.05), 0.0, 0.0006)
