"""GameBase: game objects with motion and events, object lists, queues, 2D arrays, the coin field
and single-precision numeric helpers. Every type accepts script subclasses."""
from typing import Callable, Iterator, List, Optional, Tuple

from DDraw import DDrawAnim, DDrawPage

EvAnimEnd: int = 0
EvOnKill: int = 1
EvOutLeft: int = 2
EvOutTop: int = 3
EvOutRight: int = 4
EvOutBottom: int = 5
EvTimeEnd: int = 6
EvTimeOut: int = 7


def FloatWeight(a: float, b: float, g: float) -> float:
    """"fff:FloatWeight": t = a / b + 0.5, n = t rounded half to even, (t*n - n*n/2) * (b*g)."""


def FloatTrim(a: float, b: float) -> float:
    """"ff:FloatTrim": a / b truncated towards zero, times b."""


def Float2IntNear(f: float) -> int:
    """"f:Float2IntNear": the nearest integer, halves to even."""


def Float2IntUp(f: float) -> int:
    """The smallest integer not below f."""


def Float2IntDown(f: float) -> int:
    """The largest integer not above f."""


def StiffCalc(x: float, v: float, dt: int, w: float, d: float, rest: float, limit: float,
              rest_speed: float) -> Tuple[float, float]:
    """"fflfffff:StiffCalc": (x, v) of a damped spring towards 0 after dt; x clamped to +-limit."""


def VecMakeLen(vector: Tuple[float, float], length: float) -> Tuple[float, float]:
    """"(ff)f:VecMakeLen": the vector scaled to the length. Errors: ValueError "zero vector has no direction"."""


def VecRotate(vector: Tuple[float, float], angle: float) -> Tuple[float, float]:
    """"(ff)f:VecRotate": (x cos a + y sin a, y cos a - x sin a)."""


class QueueTypeIterType(Iterator[object]):
    """An iterator over a queue."""

    def __next__(self) -> object: ...


class QueueType:
    """A double-ended queue of any objects."""

    def __iter__(self) -> QueueTypeIterType: ...
    def FrontPush(self, item: object) -> None:
        """"O:FrontPush": adds the object at the front."""

    def BackPush(self, item: object) -> None:
        """Exactly one object, added at the back."""

    def FrontGet(self) -> object:
        """The front object. Errors: IndexError "list are empty"."""

    def BackGet(self) -> object:
        """The back object. Errors: IndexError "list are empty"."""

    def FrontPop(self) -> object:
        """Removes the front object and returns it. Errors: IndexError "list are empty"."""

    def BackPop(self) -> object:
        """Removes the back object and returns it. Errors: IndexError "list are empty"."""

    def IsEmptyCheck(self) -> bool:
        """True when the queue holds nothing."""

    def CountCalc(self) -> int:
        """The number of objects, counted by walking."""

    def Copy(self, other: "QueueType") -> None:
        """"O!:Copy": back-pushes every object of the other queue, front to back (of itself: one copy)."""

    def IterInsAfter(self, iterator: QueueTypeIterType, item: object) -> None:
        """"O!O:IterInsAfter": inserts after the iterator's anchor (at the back without one)."""

    def IterInsBefore(self, iterator: QueueTypeIterType, item: object) -> None:
        """"O!O:IterInsBefore": inserts before the iterator's anchor (at the back without one)."""

    def __IterDelAndNext(self, iterator: QueueTypeIterType) -> object:
        """"O!:IterDelAndNext": removes the iterator's pending object and returns it.
        Errors: IndexError "iterator is exhausted"."""

    def FlushAll(self) -> None:
        """Removes every object."""


class Array2DType:
    """x by y slots holding any objects."""

    ulSizeX: int
    ulSizeY: int

    def __init__(self, x: int, y: int) -> None:
        """"ll:Array2D::__init__". Errors: ValueError "not valid array size"."""

    def ObjGet(self, x: int, y: int) -> object:
        """"ll:ObjGet". Errors: ValueError "not valid get inds"."""

    def ObjSet(self, x: int, y: int, item: object) -> None:
        """"llO:ObjSet"."""

    def FlushAll(self) -> None:
        """Stores None in every slot."""


class ObjBaseType:
    """A game object: position, motion, animation or page rectangle, overlay, eight event slots."""

    fX: float
    fY: float
    fSX: float
    fSY: float
    fAX: float
    fAY: float
    fAInd: float
    fASpeed: float
    APage: Optional[DDrawPage]
    AInds: Optional[DDrawAnim]
    OPage: Optional[DDrawPage]
    ulOInd: int
    ulInX: int
    ulInY: int
    lOLeft: int
    lOTop: int
    lORight: int
    lOBottom: int

    def __init__(self, *args: object) -> None: ...
    def EvSet(self, event: int, handler: Optional[Callable[..., object]], data: int = 0) -> None:
        """"lO|l:EvSet": arms (a function or method) or empties a slot. Errors: ValueError "not valid
        event id", "event should be None or method\\function"."""

    def EvDataGet(self, event: int) -> int:
        """"l:EvDataGet". Errors: ValueError "ev number are not valid"."""

    def EvFixGeom(self, dx: int, dy: int) -> None:
        """"ll:EvFixGeom": shifts the bounds of the armed bound events."""

    def StateKill(self) -> None:
        """Sets the killed flag."""

    def ObjRender(self, x: int, y: int, clip_left: int = 0, clip_top: int = 0, clip_right: int = 800,
                  clip_bottom: int = 600) -> None:
        """"ll|llll:ObjRender": draws the object at base point (x, y)."""


class ObjListIterType(Iterator[ObjBaseType]):
    """An iterator over an object list."""

    def __next__(self) -> ObjBaseType: ...


class ObjListType:
    """A list of objects, linked through the objects themselves."""

    def __iter__(self) -> ObjListIterType: ...
    def ObjAdd(self, obj: ObjBaseType, at_back: int = 1) -> None:
        """"O!|b:ObjAdd". Errors: ValueError "object is already in a list"."""

    def ObjDel(self, obj: ObjBaseType) -> None:
        """"O!:ObjDel". Errors: ValueError "object is not in this list"."""

    def ObjFrontGet(self) -> ObjBaseType:
        """Errors: IndexError "list are empty"."""

    def ObjBackGet(self) -> ObjBaseType:
        """The last object. Errors: IndexError "list are empty"."""

    def ObjFrontPop(self) -> ObjBaseType:
        """Unlinks the first object and returns it; no event. Errors: IndexError "list are empty"."""

    def ObjBackPop(self) -> ObjBaseType:
        """Unlinks the last object and returns it; no event. Errors: IndexError "list are empty"."""
    def ListCycle(self, elapsed: int) -> None:
        """"l:ListCycle": moves, animates and raises the events of every object."""

    def ListRender(self, dx: int = 0, dy: int = 0, clip_left: int = 0, clip_top: int = 0, clip_right: int = 800,
                   clip_bottom: int = 600, count: int = 0) -> None:
        """"|lllllll:ListRender": draws the first `count` objects (all for 0 or less)."""

    def ListFlushKilled(self) -> bool:
        """Removes the killed objects (EvOnKill first); True when any went."""

    def FlushAll(self) -> None:
        """Removes every object (EvOnKill first)."""

    def ListHaveMove(self) -> bool:
        """True when the last ListCycle moved an object."""

    def ListHaveAnim(self) -> bool:
        """True when an animation wrapped in the last ListCycle."""

    def ListLenCalc(self) -> int:
        """The number of objects, counted by walking."""

    def IsEmptyCheck(self) -> bool:
        """True when the list holds no object."""


class CoinFieldType:
    """Columns of objects with a flag per cell; columns grow as objects are stored."""

    def __init__(self, columns: int) -> None:
        """"l:__init__". Errors: ValueError "not valid column count"."""

    def ObjSet(self, x: int, y: int, obj: Optional[ObjBaseType]) -> None:
        """"llO:ObjSet". Errors: ValueError "not valid x", "not valid y", "obj should be ObjBase or None"."""

    def ObjGet(self, x: int, y: int) -> Optional[ObjBaseType]:
        """"ll:ObjGet": None when empty or out of range."""

    def ColSizeYGet(self, x: int) -> int:
        """"l:ColSizeYGet": the column's length. Errors: ValueError "not valid x"."""
    def NotEmptyColFind(self, x: int) -> int:
        """The highest row of the column holding an object, or -1."""

    def NotEmptyAllFind(self) -> int:
        """The highest row of any column holding an object, or -1."""
    def FlagSetAll(self, value: int = 0) -> None:
        """"|b:FlagSetall"."""

    def FlagGet(self, x: int, y: int, fallback: int = 1) -> bool:
        """"ll|b:FlagGet": the cell's flag; the fallback when x or y is out of range."""
    def FlagSet(self, x: int, y: int, value: int = 1) -> bool:
        """"ll|b:FlagSet": stores the flag and returns the previous one."""

    def CoinRender(self, x: int, y: int, column_step: int, row_step: int, shifts: List[float], clip_left: int = 0,
                   clip_top: int = 0, clip_right: int = 800, clip_bottom: int = 600) -> None:
        """"llllO!|llll:CoinRender": draws every stored object. Errors: ValueError "not valid vshift list
        size", "vert shift should be int or float type"."""

    def FlushAll(self) -> None:
        """Empties every cell; flags and column lengths stay."""
