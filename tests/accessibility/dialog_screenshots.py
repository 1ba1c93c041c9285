#!/usr/bin/python3
"""Takes a screenshot of each page of the settings dialog, shown on Xvfb with the sample game's
texts, for docs/settings-dialog.md. Run inside dbus-run-session:

    dbus-run-session -- /usr/bin/python3 tests/accessibility/dialog_screenshots.py build/bin docs/settings-dialog
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))

from desktop_session import Desktop, wait_for  # noqa: E402

PAGES = ["About", "Controls", "Graphics", "Sound"]


def main(bin_dir, out_dir):
    desktop = Desktop()
    import dialog_robot  # connects to the accessibility bus the desktop started
    with tempfile.TemporaryDirectory() as root:
        for name in ("brightmine", "SdlPlatform.so", "ConfigDialog.so", "Brightmine.stg"):
            shutil.copy2(os.path.join(bin_dir, name), root)
        env = desktop.env(dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, "config"),
                               XDG_DATA_HOME=os.path.join(root, "data"), XDG_RUNTIME_DIR=root))
        process = subprocess.Popen([os.path.join(root, "brightmine"), "/c"], env=env)
        try:
            title = "Bright Mine Setup"
            dialog = dialog_robot.Dialog(dialog_robot.find_dialog(title, process.pid))
            os.makedirs(out_dir, exist_ok=True)
            for page in PAGES:
                dialog.open_page(page)
                # The first showing of a page makes its widgets; give the toolkit a moment to draw.
                wait_for(lambda: subprocess.run(["sleep", "0.3"]).returncode == 0, "drawing")
                desktop.screenshot(title, os.path.join(out_dir, page.lower() + ".png"))
            dialog.press("Cancel")
            process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
            desktop.stop()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
