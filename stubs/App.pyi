"""App: the run loop, time, input, random numbers, settings values and the high-score table.

Integers given to the host are 32-bit words: -2**31 .. 2**32-1 are taken modulo 2**32, others raise
OverflowError. Text arguments take str (encoded as Latin-1) or bytes.
"""
from typing import Callable, Optional, Sequence, TypeVar

_T = TypeVar("_T")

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
    """"OO|OOOO:app run": runs frames until Break, Restart or the window closes. Each pass: the input
    callbacks of the waiting messages (mouse_button(x, y, button, pressed), key(vk, down),
    joystick(input, on), mouse_move(x, y)), then cycle(elapsed ms), then render(), then the frame is
    shown. A callback that raises has its traceback printed and the loop goes on.
    Errors: ValueError "app run: already running" when called from a running Run's callback."""


def Break() -> None:
    """Ends the running Run after the current message or frame (a Break from cycle still renders)."""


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
    """The stored mouse x in client pixels."""


def CtrlMouseYGet() -> int:
    """The stored mouse y in client pixels."""


def CtrlMouseSet(x: int, y: int) -> None:
    """"ll:set mouse pos": stores the position and moves the pointer there."""


def CfgMouseIsPresent() -> bool:
    """The mouse-present flag."""


def CtrlMouseIsPressed(button: int) -> bool:
    """"l:CtrlMousePressed": True while the button (0 left, 1 right, 2 middle) is held; False for others."""


def VKeyCheck(vk: int) -> bool:
    """"l:check vk": True when the code is below 256 and the key is down."""


def CtrlKeyIsPressed(binding: int) -> bool:
    """"l:CtrlKeyPressed": True while the key bound to a CtrlKey index (0..4) in the settings is down;
    False for a binding of 255 (no key) and for other indexes."""


def CfgJoyIsPresent() -> bool:
    """The joystick-present flag."""


def CtrlJoyIsPressed(binding: int) -> bool:
    """"l:CtrlJoyPressed": True while the joystick input (0 left, 1 up, 2 right, 3 down, 4..7 buttons)
    bound to a CtrlJoy index (0..4) in the settings is on; False for other indexes or bindings of 8 and up."""


def CfgCfgFScreenGet() -> bool:
    """The full-screen bit of the graphics settings."""


def CfgCfgFScreenSet(on: int) -> None:
    """"b:CfgCfgFScreenSet": sets the full-screen bit to the flag's lowest bit, for the next run's window."""


def CfgSave() -> None:
    """Writes the settings (controls, sound, graphics, high scores) now."""


def HScoreGet() -> list:
    """The table: five (name, score) tuples, best first; the score as a string of its decimal digits."""


def HScoreBestPlace() -> int:
    """Inserts the current game's score (compared unsigned, above every entry it equals or beats, with
    the last entered name) and returns its place 0..4, or 2147483647 when it does not enter the table."""


def HScoreNameSet(place: int, name: str) -> None:
    """"ls#:hscore name place": names a place (up to a zero byte, at most 8 bytes) and makes it the
    last entered name. Errors: ValueError "not valid pos %i"."""


def HScoreClear() -> None:
    """Puts the default entries back ("Empty"; 25, 20, 15, 10, 5); the last entered name stays."""


def HScoreGameNew() -> None:
    """Sets the current game's score to 0."""


def HScoreGameScoreAdd(points: int) -> None:
    """"l:HScoreGetScoreAdd": adds points (negative too) to the current score, never below 0 nor past
    2147483647."""


def HScoreGameScoreGet() -> int:
    """The current game's score."""


def HScoreSend() -> None:
    """With a score service: minimizes the window and sends the scores; without one nothing."""


def HScoreLook() -> None:
    """With a score service: shows its table; without one nothing."""


def HScoreHaveOnline() -> bool:
    """True when a score service library is bound, else False."""


def RandList(seq: Sequence[_T]) -> _T:
    """"O:Rand list": the element at (r * len) >> 15. Errors: ValueError "empty list", "empty tuple",
    "obj are not coinainer"."""


def RandLim(n: int) -> int:
    """"l:RandLim": (r * n) >> 15 in unsigned 32-bit arithmetic: 0 .. n-1 for 0 < n <= 65536."""


def RandLimit(n: int) -> int:
    """RandLim under another name; "l:RandLimit", so argument errors name RandLimit."""


def RandRange(a: int, b: int) -> int:
    """"ll:RandRange": a .. b-1 when a < b, b+1 .. a when a > b, a when equal."""


def RandBool() -> bool:
    """True when the draw is above 16384."""


def RandFLim(f: float) -> float:
    """"f:RandFLim": r * f * 2**-15 in single precision: 0 <= result < f for f > 0."""


def RandFLimit(f: float) -> float:
    """RandFLim under another name; "f:RandFLimit", so argument errors name RandFLimit."""


def RandFRange(f1: float, f2: float) -> float:
    """"ff:RandFLim": f1 + (f2 - f1) * r * 2**-15 in single precision."""


def CrcCalc(data: bytes) -> int:
    """"s#:CrcCalc": the host's checksum of the bytes as a signed 32-bit number (0 for no bytes)."""


def RCfgStrSet(name: str, value: bytes, per_user: int = 1) -> None:
    """"ss#|b:RCfgStrSet": stores the bytes as a string value in the game's settings key (per_user 0:
    the machine-wide file); an empty string is stored as one zero byte. Failures are silent."""


def RCfgStrGet(name: str, default: object = None, per_user: int = 1) -> object:
    """"s|Ob:RCfgStrGet": the value's raw bytes whatever its type, or the default (None) when it is
    missing or empty."""


def RCfgIntSet(name: str, value: int, per_user: int = 1) -> None:
    """"sl|b:RCfgIntSet": stores a 32-bit number (REG_DWORD). Failures are silent."""


def RCfgIntGet(name: str, default: object = None, per_user: int = 1) -> object:
    """"s|Ob:RCfgIntGet": a value of 1 to 4 bytes as a little-endian signed 32-bit number, or the
    default (None) when it is missing, empty or longer."""


def StgLoadStr(path: str) -> Optional[bytes]:
    """"s:StgLoadStr": a file's bytes from the archives (language variant first), or None."""


def DirCommonGet() -> Optional[str]:
    """$XDG_DATA_HOME/Tallowgate/Brightmine, created when missing, without a trailing slash; None when no
    data folder can be named."""


def VKeyToChar(vk: int) -> Optional[int]:
    """"b:vk to char": the character code the key (0..255) types with the keys held now (shift and caps
    lock included), or None for a key that types no single character."""


class ProfTimerType:
    """A stopwatch over the performance counter; arguments are ignored; subclassable."""

    def __init__(self, *args: object) -> None: ...
    def Start(self) -> None:
        """Starts an interval."""

    def Stop(self) -> None:
        """Ends the interval and adds it to the total."""

    def Clear(self) -> None:
        """Sets the total to 0."""

    def ClearStart(self) -> None:
        """Clear, then Start."""

    def TimeGet(self) -> float:
        """The total in seconds."""
