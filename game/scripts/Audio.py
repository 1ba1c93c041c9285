# Effects and music. A sound file that fails to load leaves the game silent for it rather than
# stopping the game, but says so on the console: a missing effect must not pass unnoticed.
import DSound
import SoundMod

EFFECTS = ("Move", "Turn", "Land", "Clear", "Level", "Over")


def report(kind, name, error):
    print("Audio: %s %s not loaded: %s" % (kind, name, error))


class Audio:
    def __init__(self):
        self.effects = {}
        for name in EFFECTS:
            self.load(name)
        # Module music is looked up as NAME.xm, then NAME.it; streams and effects by their full name.
        try:
            self.theme = SoundMod.ModType("Music/Theme")
        except ValueError as error:
            report("music", "Music/Theme", error)
            self.theme = None
        try:
            self.title = DSound.StreamMake("Music/Title.ogg")
        except ValueError as error:
            report("music", "Music/Title.ogg", error)
            self.title = None
        self.playing = None

    def load(self, name):
        path = "Snd/%s.ogg" % name
        try:
            self.effects[name] = DSound.BuffMake(path, 4)
        except ValueError as error:
            report("effect", path, error)
            self.effects.pop(name, None)

    def reload_localized(self):
        """Effects with a language variant, made again after the language changed."""
        self.load("Over")

    def play(self, name, x=400):
        effect = self.effects.get(name)
        if effect is None:
            return
        # Pan by where it happens on the screen: 0 at the left edge, 128 both at the centre.
        right = max(0, min(128, x * 128 // 400))
        left = max(0, min(128, (800 - x) * 128 // 400))
        effect.PlayPan(left, right)

    def music(self, which):
        if which == self.playing:
            return
        if self.playing == "theme" and self.theme is not None:
            self.theme.Stop()
        if self.playing == "title" and self.title is not None:
            self.title.Stop()
        self.playing = which
        if which == "theme" and self.theme is not None:
            self.theme.Start(1)
        if which == "title" and self.title is not None:
            self.title.Play(1)

    def volume(self, kind):
        return DSound.VolGet(kind)

    def step_volume(self, kind, step):
        level = max(0, min(DSound.VolMaxGet(), DSound.VolGet(kind) + step))
        DSound.VolSet(kind, level)
        return level
