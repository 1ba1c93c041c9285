# Bright Mine sample game: entry module, imported by the host as "import Main".
import StrHost

print(StrHost.StrGet("GameTitle"))
print(StrHost.StrGet("GameGreeting"))
