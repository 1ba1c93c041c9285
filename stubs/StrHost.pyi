"""StrHost: localized texts from "strings.bin" in the archives."""
from typing import Optional, Union

_Text = Union[str, bytes]


def ModInit(file: _Text, language: _Text = "") -> None:
    """"s|s:ModInit": loads a string table and selects a language. Errors: ValueError "can't init strings"."""


def ModFInit() -> None:
    """Closes the string table."""


def StrGet(key: _Text, fallback: object = ...) -> object:
    """"s#|O:StrGet": the key's text in the current language, or the fallback.
    Errors: ValueError 'str "KEY" not found' without a fallback."""


def LangIdSet(name: _Text) -> None:
    """"s:LangIdSet": makes a language current. Errors: ValueError "Not valid lang : NAME"."""


def LangNumb() -> int:
    """The number of languages."""


def LangNameGet(number: int) -> str:
    """"i:lang name": a language's name. Errors: ValueError "lang id N not valid"."""


def LangCurrNameGet() -> str:
    """The current language's name."""
