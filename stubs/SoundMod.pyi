"""SoundMod: tracker music (XM and IT modules) from the archives."""
from typing import Optional, Union

_Text = Union[str, bytes]


class ModType:
    """A module player; subclassable."""

    def __init__(self, name: Optional[_Text] = None) -> None:
        """"|s:__init__": opens the module when a name is given. Errors: ValueError 'can't open file "name"'."""

    def Open(self, name: _Text) -> bool:
        """"s:Open": loads "name.xm", else "name.it"; True when a file was found."""

    def Start(self, loop: int = 1, volume: float = 1.0, order: int = 0) -> None:
        """"|bfl:Open": plays from the order. Errors: ValueError "can't start playing"."""

    def Stop(self) -> None:
        """Stops playing; the next Start begins at its start order."""

    def Close(self) -> None:
        """Stops and gives up the module."""
