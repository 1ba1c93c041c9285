# Bright Mine, the sample game. The host imports this module; the game lives in Game, so that
# tools and tests can run it with their own Main in front.
import Game

Game.main()
