"""The window system and the audio device come from SdlPlatform.so beside the executable, which
opens it while the interpreter starts."""
import os
import subprocess
import unittest

from harness import HOST, NO_PLATFORM_LIBRARY, SDL_PLATFORM, HostTestCase


def needed_libraries(path):
    dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]


class PlatformLibrary(HostTestCase):
    def test_only_the_platform_library_brings_the_display_libraries(self):
        display_libraries = ("libSDL2", "libX11", "libepoxy")
        host = needed_libraries(HOST)
        self.assertEqual([name for name in host if name.startswith(display_libraries)], [], host)
        platform = needed_libraries(SDL_PLATFORM)
        self.assertTrue(all(any(name.startswith(wanted) for name in platform) for wanted in display_libraries),
                        platform)

    def test_without_the_platform_library_the_run_fails_with_one_line(self):
        self.folder.product({"Main.py": "print('ran')\n"})
        library = os.path.join(os.path.realpath(self.folder.game), "SdlPlatform.so")
        os.remove(library)
        result = self.folder.run()
        self.assertEqual((result.returncode, result.stdout), (NO_PLATFORM_LIBRARY, ""))
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertTrue(result.stderr.startswith("brightmine: cannot load %s: " % library), result.stderr)
        self.assertTrue(os.path.exists(self.folder.reg_file))


if __name__ == "__main__":
    unittest.main()
