"""App: the run loop, time, input, random numbers, settings values and the high-score table.

Integers given to the host are 32-bit words: -2**31 .. 2**32-1 are taken modulo 2**32, others raise
OverflowError. Text arguments take str (encoded as Latin-1) or bytes.
"""
from typing import Callable, Optional, Sequence, TypeVar

T = TypeVar("T")

RstCfg: int = 0
RstNone: int = 2
CtrlMouseLeft: int = 0
CtrlMouseRight: int = 1
CtrlMouseMid: int = 2
CtrlKeyLeft: int = 0
CtrlKeyRight: int = 1
CtrlKeyTop: int = 2
CtrlKeyBottom: int = 3
CtrlKeyFire: int = 4
CtrlJoyLeft: int = 0
CtrlJoyTop: int = 1
CtrlJoyRight: int = 2
CtrlJoyBottom: int = 3
CtrlJoyFire: int = 4
HScoreNumb: int = 5
HScoreNameLen: int = 7
VK_BACK: int = 8
VK_TAB: int = 9
VK_RETURN: int = 13
VK_SHIFT: int = 16
VK_CONTROL: int = 17
VK_MENU: int = 18
VK_PAUSE: int = 19
VK_ESCAPE: int = 27
VK_SPACE: int = 32
VK_END: int = 35
VK_HOME: int = 36
VK_LEFT: int = 37
VK_UP: int = 38
VK_RIGHT: int = 39
VK_DOWN: int = 40
VK_DELETE: int = 46
VK_F1: int = 112
VK_F2: int = 113
VK_F3: int = 114
VK_F4: int = 115
VK_F5: int = 116
VK_F6: int = 117
VK_F7: int = 118
VK_F8: int = 119
VK_F9: int = 120
VK_F10: int = 121
VK_F11: int = 122
VK_F12: int = 123


def Run(cycle: Callable[[int], object], render: Callable[[], object],
        mouse_button: Optional[Callable[[int, int, int, int], object]] = ...,
        key: Optional[Callable[[int, int], object]] = ...,
        joystick: Optional[Callable[[int, int], object]] = ...,
        mouse_move: Optional[Callable[[int, int], object]] = ...) -> None:
    """Runs frames until Break, Restart or the window closes: input callbacks, cycle(elapsed ms), render().
    Errors: ValueError "app run: already running" when called from a running Run's callback."""


def Break() -> None:
    """Ends the running Run after the current callback."""


def Restart(code: int) -> None:
    """"l:restart": ends Run like Break; once Main returns, 1 or RstNone runs the game again, RstCfg
    shows the configuration first (which this build skips), any other code ends the process."""


def TimeGlobal() -> int:
    """The platform clock in milliseconds at the start of this frame, as a signed 32-bit number."""


def TimeCycle() -> int:
    """The elapsed milliseconds given to the current frame (0 while the window is inactive)."""


def IsActive() -> bool:
    """True while the window has the keyboard focus."""


def CtrlMouseXGet() -> int:
    """The mouse's x in client pixels."""


def CtrlMouseYGet() -> int:
    """The mouse's y in client pixels."""


def CtrlMouseSet(x: int, y: int) -> None:
    """"ll:set mouse pos": stores the position and moves the pointer there."""


def CfgMouseIsPresent() -> bool:
    """True when a mouse is present."""


def CtrlMouseIsPressed(button: int) -> bool:
    """"l:CtrlMousePressed": True while the button (0 left, 1 right, 2 middle) is held; False for others."""


def VKeyCheck(vk: int) -> bool:
    """"l:check vk": True when the code is below 256 and the key is down."""


def CtrlKeyIsPressed(binding: int) -> bool:
    """"l:CtrlKeyPressed": True while the key bound to a CtrlKey index in the settings is down."""


def CfgJoyIsPresent() -> bool:
    """True when a joystick is present."""


def CtrlJoyIsPressed(binding: int) -> bool:
    """True while the joystick input bound to a CtrlJoy index in the settings is on."""


def CfgCfgFScreenGet() -> bool:
    """The full-screen bit of the graphics settings."""


def CfgCfgFScreenSet(on: int) -> None:
    """"b:CfgCfgFScreenSet": sets the full-screen bit to the flag's lowest bit, for the next run's window."""


def CfgSave() -> None:
    """Writes the settings now."""


def HScoreGet() -> list:
    """The table: five (name, score) tuples, best first; the score as a string of its decimal digits."""


def HScoreBestPlace() -> int:
    """Inserts the current game's score; its place 0..4, or 2147483647 when it is not in the table."""


def HScoreNameSet(place: int, name: str) -> None:
    """"ls#:hscore name place": names a place (up to a zero byte, at most 8 bytes) and makes it the
    last entered name. Errors: ValueError "not valid pos %i"."""


def HScoreClear() -> None:
    """Puts the default entries back."""


def HScoreGameNew() -> None:
    """Starts a new game's score at 0."""


def HScoreGameScoreAdd(points: int) -> None:
    """Adds to the current score, never below 0 nor past 2147483647."""


def HScoreGameScoreGet() -> int:
    """The current game's score."""


def HScoreSend() -> None:
    """With a score service: minimizes the window and sends the scores; without one nothing."""


def HScoreLook() -> None:
    """With a score service: shows its table; without one nothing."""


def HScoreHaveOnline() -> bool:
    """True when an online score service is bound."""


def RandList(seq: Sequence[T]) -> T:
    """"O:Rand list": the element at (r * len) >> 15. Errors: ValueError "empty list", "empty tuple",
    "obj are not coinainer"."""


def RandLim(n: int) -> int:
    """"l:RandLim": (r * n) >> 15 in unsigned 32-bit arithmetic: 0 .. n-1 for 0 < n <= 65536."""


def RandLimit(n: int) -> int:
    """The same function as RandLim."""


def RandRange(a: int, b: int) -> int:
    """"ll:RandRange": a .. b-1 when a < b, b+1 .. a when a > b, a when equal."""


def RandBool() -> bool:
    """True when the draw is above 16384."""


def RandFLim(f: float) -> float:
    """"f:RandFLim": r * f * 2**-15 in single precision: 0 <= result < f for f > 0."""


def RandFLimit(f: float) -> float:
    """The same function as RandFLim."""


def RandFRange(f1: float, f2: float) -> float:
    """"ff:RandFLim": f1 + (f2 - f1) * r * 2**-15 in single precision."""


def CrcCalc(data: bytes) -> int:
    """"s#:CrcCalc": the host's checksum of the bytes as a signed 32-bit number (0 for no bytes)."""


def RCfgStrSet(name: str, value: bytes, per_user: int = 1) -> None:
    """"ss#|b:RCfgStrSet": stores a string value in the game's settings key."""


def RCfgStrGet(name: str, default: object = None, per_user: int = 1) -> object:
    """"s|Ob:RCfgStrGet": the value's bytes, or the default."""


def RCfgIntSet(name: str, value: int, per_user: int = 1) -> None:
    """"sl|b:RCfgIntSet": stores a 32-bit value."""


def RCfgIntGet(name: str, default: object = None, per_user: int = 1) -> object:
    """"s|Ob:RCfgIntGet": the value as a signed 32-bit number, or the default."""


def StgLoadStr(path: str) -> Optional[bytes]:
    """"s:StgLoadStr": a file's bytes from the archives (language variant first), or None."""


def DirCommonGet() -> Optional[str]:
    """The game's data folder, created when missing; None when no data folder can be named."""


def VKeyToChar(vk: int) -> Optional[int]:
    """The character code a key types with the keys held now, or None."""


class ProfTimerType:
    """A stopwatch over the performance counter; arguments are ignored; subclassable."""

    def __init__(self, *args: object) -> None: ...
    def Start(self) -> None: ...
    def Stop(self) -> None: ...
    def Clear(self) -> None: ...
    def ClearStart(self) -> None: ...
    def TimeGet(self) -> float: ...
