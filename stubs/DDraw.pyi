"""DDraw: 800 x 600 drawing from pages cut into 128 x 128 tiles, sequences, fonts, particles, lights.

Colours are RGBA values (see RGBA). Rectangles are left, top, right, bottom with right and bottom
exclusive. `keyed` (default 1) leaves a page's transparent colour out. Every drawing call is cut to
the screen and to the page.
"""
from typing import List, Sequence, Tuple, Union

_Text = Union[str, bytes]

PageTypePng8: int = 0
PageTypePNG8: int = 0
PageTypeJpg32: int = 1
PageTypeJPG32: int = 1
PageTypeLast: int = 2
ResTypeSeq: int = 0
ResTypeFnt: int = 1
ResTypeFont: int = 1
ResTypeLast: int = 2
ScrSizeX: int = 800
ScrSizeY: int = 600


def FillRect(left: int, top: int, right: int, bottom: int, colour: int, clip_left: int = 0, clip_top: int = 0,
             clip_right: int = 800, clip_bottom: int = 600) -> None:
    """"lllll|llll:Fill rect": fills the rectangle cut to the clip rectangle with the colour's red, green, blue."""


def FillRectFast(left: int, top: int, right: int, bottom: int, colour: int) -> None:
    """"lllll: fill rect clip": fills the rectangle cut to the screen."""


def PageMake(name: _Text, unused: int = 0) -> "DDrawPage":
    """"s|b:make page": the page of "name.png", else "name.jpg" (language variant first), with
    "name.seq" or "name.fnt" attached. Errors: ValueError '' when no image is found or it does not decode;
    one line on standard error says which file and why (the names tried, the kind of PNG, where a
    damaged file stops)."""


def LightMake() -> "DDrawLight":
    """A new light overlay without lights."""


def LightIsPresent() -> bool:
    """True when lights are allowed in the settings and the backend can add colours."""


def RGBA(red: int, green: int, blue: int, alpha: int) -> int:
    """"bbbb:RGBA": red<<24 | green<<16 | blue<<8 | alpha as a signed 32-bit number.
    Errors: OverflowError for a channel outside 0..255."""


class DDrawPage:
    """An image page; made by PageMake only, not subclassable."""

    SizeX: int
    SizeY: int

    def RectOut(self, left: int, top: int, right: int, bottom: int, sx: int, sy: int, keyed: int = 1,
                clip_left: int = 0, clip_top: int = 0, clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"llllll|bllll:page rect out": the page rectangle from (sx, sy) drawn at the rectangle, clipped."""

    def RectOutFast(self, left: int, top: int, right: int, bottom: int, sx: int, sy: int, keyed: int = 1) -> None:
        """"llllll|b:page rect out fast": the same without a clip rectangle."""

    def IsFont(self) -> bool:
        """True when the page carries a font."""

    def IsSeq(self) -> bool:
        """True when the page carries a sequence."""

    def TextOutLeft(self, text: _Text, x: int, y: int, keyed: int = 1, clip_left: int = 0, clip_top: int = 0,
                    clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"s#ll|bllll:TextOutLeft": text from the pen at (x, y) on the baseline. Errors: ValueError "page has no font"."""

    def TextOutCenter(self, text: _Text, x: int, y: int, keyed: int = 1, clip_left: int = 0, clip_top: int = 0,
                      clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"s#ll|bllll:TextOutCenter": text centred on x."""

    def TextOutRight(self, text: _Text, x: int, y: int, keyed: int = 1, clip_left: int = 0, clip_top: int = 0,
                     clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"s#ll|bllll:TextOutRight": text ending at x."""

    def TextPosGet(self, text: _Text, x: int, y: int, count: int) -> Tuple[int, int]:
        """"s#lll:text pos get": the pen after the first count bytes (count unsigned: -1 means all)."""

    def TextOutRectGet(self, text: _Text, x: int = 0, y: int = 0) -> Tuple[int, int, int, int]:
        """"s#|ll:text out rect get": the union of the glyph rectangles, (0, 0, 0, 0) when none is visible."""

    def TextCharInfoGet(self, char: _Text, x: float, y: float) -> Tuple[int, float, float, int, int, int, int, int, int]:
        """"Off:TextCharInfoGet": (has_glyph, next_x, next_y, left, top, right, bottom, sx, sy) for the
        first byte at the float pen. Errors: ValueError '' for an empty string."""

    def AnimMake(self, names: List[_Text]) -> "DDrawAnim":
        """"O!:new anim": the frame numbers of the names ('' gives 65535). Errors: NameError(name)."""

    def AnimOut(self, frame: int, x: int, y: int, keyed: int = 1, clip_left: int = 0, clip_top: int = 0,
                clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"lll|bllll:AnimOut": a sequence frame placed at (x, y), clipped."""

    def AnimOutFast(self, frame: int, x: int, y: int, keyed: int = 1) -> None:
        """"lll|b:SeqOut": the same without clipping; frames 65535 and above draw nothing."""

    def AnimListOut(self, anim: "DDrawAnim", x: int, y: int, keyed: int = 1, clip_left: int = 0, clip_top: int = 0,
                    clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"O!ll|bllll:AnimListOut": every frame of the anim at (x, y), in order."""

    def AnimRect(self, frame: int, x: int = 0, y: int = 0) -> Tuple[int, int, int, int]:
        """"l|ll:anim dim": the frame's rectangle placed at (x, y). Errors: ValueError "frame not in sequence"."""

    def AnimRectGet(self, frame: int, x: int = 0, y: int = 0) -> Tuple[int, int, int, int]:
        """The same function as AnimRect."""

    def AnimInfoGet(self, frame: int, x: int = 0, y: int = 0) -> Tuple[int, int, int, int, int, int]:
        """"l|ll:anim dim": (sx, sy, left, top, right, bottom) of the frame placed at (x, y)."""

    def AnimIndGet(self, name: _Text) -> int:
        """"s#:anim ind get": the frame's number. Errors: ValueError 'seq not present: "name"'."""

    def AnimListGet(self, names: List[_Text]) -> List[int]:
        """"O!:AnimListGet": the frames' numbers. Errors: ValueError 'seq not presnt : "name"'."""

    def AnimListOutEx(self, items: List[Tuple[int, int, int]], x: int, y: int, keyed: int = 1, clip_left: int = 0,
                      clip_top: int = 0, clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"O!ll|bllll:anim list out": each (frame, dx, dy) at (x + dx, y + dy); a bad item ends the call
        with its argument error ("anim list - get item") after the items before it were drawn."""

    def TileOutX(self, frame: int, x0: int, y: int, x1: int, gap: int = 0, keyed: int = 1, unused1: int = 0,
                 unused2: int = 0) -> None:
        """"llll|blll:tile out x": copies of the frame from x0 towards x1, gap pixels apart, the last cut at x1."""

    def TileOutY(self, frame: int, x: int, y0: int, y1: int, gap: int = 0, keyed: int = 1, unused1: int = 0,
                 unused2: int = 0) -> None:
        """"llll|blll:tile out y": the same downwards or upwards."""


class DDrawAnim(Sequence[int]):
    """A list of frame numbers made by AnimMake; indexes wrap both ways, floats round down.
    Errors: IndexError "anim is empty", ValueError '' for another index type."""

    def __len__(self) -> int: ...
    def __getitem__(self, index: Union[int, float]) -> int: ...  # type: ignore[override]


class PartsType:
    """A particle system inside a rectangle; subclassable."""

    def __init__(self, left: int, top: int, right: int, bottom: int, capacity: int = 1000) -> None:
        """"llll|l:__init__"."""

    def AddFRect(self, width: int, height: int, colour: int, x: float, y: float, sx: float = 0, sy: float = 0,
                 ax: float = 0, ay: float = 0, air: float = 0) -> None:
        """"iiiff|fffff:AddFRect": a filled rectangle centred on the point."""

    def AddFRectTime(self, width: int, height: int, start: int, end: int, duration: int, x: float, y: float,
                     sx: float = 0, sy: float = 0, ax: float = 0, ay: float = 0, air: float = 0) -> None:
        """"iilllff|fffff:AddFRectTime": a rectangle fading from start to end over duration."""

    def AddSeq(self, page: DDrawPage, anim: DDrawAnim, frame_time: int, x: float, y: float, sx: float = 0,
               sy: float = 0, ax: float = 0, ay: float = 0, air: float = 0) -> None:
        """"O!O!lff|fffff:AddSeq": plays the anim once."""

    def AddAnim(self, page: DDrawPage, anim: DDrawAnim, frame_time: int, x: float, y: float, sx: float = 0,
                sy: float = 0, ax: float = 0, ay: float = 0, air: float = 0) -> None:
        """"O!O!lff|fffff:AddAnim": loops the anim."""

    def AddText(self, font: DDrawPage, text: _Text, x: float, y: float, sx: float = 0, sy: float = 0, ax: float = 0,
                ay: float = 0, air: float = 0) -> None:
        """"O!s#ff|fffff:AddText": up to 20 bytes of text centred on the point; never recycled."""

    def AddImg(self, page: DDrawPage, frame: int, x: float, y: float, sx: float = 0, sy: float = 0, ax: float = 0,
               ay: float = 0, life: int = -1, air: float = 0) -> None:
        """"O!lff|fffflf:AddImg": a sequence frame living `life` time units (-1: for ever)."""

    def Cycle(self, elapsed: int) -> None:
        """"i:Cycle": moves and ages every particle."""

    def Render(self, dx: int = 0, dy: int = 0) -> None:
        """"|ll:Render": draws every particle, oldest first."""

    def AirMotion(self, left: int, top: int, right: int, bottom: int, wind_x: float, wind_y: float) -> None:
        """"llllff:AirMotion": pushes particles with an air factor inside the half-open rectangle."""

    def FlushAll(self) -> None:
        """Removes every particle."""


class DDrawLight:
    """Moving, fading, blinking rectangular lights; made by LightMake only."""

    def Render(self) -> None:
        """Draws the lights (only on a backend that adds colours)."""

    def Cycle(self, elapsed: int) -> None:
        """"l:light cycle": moves, ages and paints every light."""

    def FlushAll(self) -> None:
        """Removes every light."""

    def AddTime(self, duration: int, start: int, end: int, width: int, height: int, x: float, y: float,
                vx: float = 0, vy: float = 0, ax: float = 0, ay: float = 0) -> None:
        """"lllbbff|ffff:light add time": a light fading from start to end."""

    def AddFTime(self, duration: int, start: int, end: int, width: int, height: int, off: int, on: int, x: float,
                 y: float, vx: float = 0, vy: float = 0, ax: float = 0, ay: float = 0) -> None:
        """"lllbbhhff|ffff:light add time": a blinking, fading light."""
