"""DSound: sound effects and streamed music from Ogg Vorbis files in the archives."""
from typing import Union

_Text = Union[str, bytes]

VolTypeSnd: int = 0
VolTypeMus: int = 1
ReUseTime: int = 0
ReUseVol: int = 1
ReUseNone: int = 2
ReUseDef: int = 3


def BuffMake(name: _Text, voices: int = 1, vol_type: int = 0) -> "DSoundBuff":
    """"s|ll:sound buff new": decodes the Ogg Vorbis file named exactly as given, extension included
    (for example "Snd/Hit.ogg"; language variant first), into an effect with `voices` voices.
    Errors: ValueError 'can't init buff "name"', with one line on standard error saying why (not found,
    and the names tried; not Ogg Vorbis, and what it is)."""


def StreamMake(name: _Text, vol_type: int = 1) -> "DSoundStream":
    """"s|l:sound stream new": a stream decoded while it plays, from the Ogg Vorbis file named exactly as
    given (for example "Music/Title.ogg"). Errors: ValueError 'can't init stream "name"'."""


def VolGet(vol_type: int) -> int:
    """"i:get vol": the level of effects (0) or music (1). Errors: ValueError "vol type not valid"."""


def VolSet(vol_type: int, level: int) -> None:
    """"ii:vol set": sets and saves a level; music levels change playing streams at once."""


def VolMaxGet() -> int:
    """The highest level, 128."""


class DSoundBuff:
    """A sound effect; made by BuffMake only."""

    def Play(self, policy: int = 3) -> None:
        """"|l:Play": plays on a free voice, or reuses one by the policy (ReUseTime, ReUseVol, ReUseNone)."""

    def PlayPan(self, left: int, right: int, policy: int = 3) -> None:
        """"ll|l:buff play pane": plays with the given channel levels (0..128)."""


class DSoundStream:
    """Streamed music; made by StreamMake only."""

    def Play(self, loop: int = 0) -> None:
        """"|b:play stream": plays from the start, looping without a gap when loop is set."""

    def Stop(self) -> None:
        """Stops the stream."""
