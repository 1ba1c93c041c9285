# Bright Mine sample game: entry module, imported by the host as "import Main".
# For now the game opens its window and counts the keys pressed as the score; Escape ends the
# round and the score goes into the high-score table.
import App
import StrHost

print(StrHost.StrGet("GameTitle"))
print(StrHost.StrGet("GameGreeting"))


def on_key(code, down):
    if not down:
        return
    if code == App.VK_ESCAPE:
        App.Break()
        return
    App.HScoreGameScoreAdd(1)
    char = App.VKeyToChar(code)
    if char is not None and 32 <= char < 127:
        print(StrHost.StrGet("KeyTyped") % chr(char))


def on_cycle(elapsed):
    pass


def on_render():
    pass


App.HScoreGameNew()
App.Run(on_cycle, on_render, None, on_key)

place = App.HScoreBestPlace()
if place < App.HScoreNumb:
    print(StrHost.StrGet("NewBest") % (place + 1))
print(StrHost.StrGet("TableTitle"))
for name, score in App.HScoreGet():
    print("  %-8s %s" % (name, score))
