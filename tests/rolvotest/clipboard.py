"""The X clipboard of a test's display: text put on it by xclip, which holds
it as the selection's owner until the clipboard is closed or another text
replaces it, and the text a program asking for the clipboard gets (as SDL
asks, for UTF8_STRING)."""

import subprocess

from rolvotest.x_session import PATIENCE, _die_with_parent, wait_for


class Clipboard:
    def __init__(self, display_name):
        self.env = {"DISPLAY": display_name}
        self.owner = None

    def put(self, text):
        """Puts text on the clipboard; returns once a program asking for it gets it."""
        self._let_go()
        # -quiet keeps xclip in the foreground, ours to end.
        self.owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], env=self.env,
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      preexec_fn=_die_with_parent)
        self.owner.stdin.write(text.encode())
        self.owner.stdin.close()
        wait_for("xclip to hold %r on the clipboard" % text, lambda: self.text() == text, PATIENCE)

    def text(self):
        """What a program asking for the clipboard gets now; None when nobody holds it."""
        asked = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-target", "UTF8_STRING"], env=self.env,
                               capture_output=True, timeout=10)
        return asked.stdout.decode() if asked.returncode == 0 else None

    def _let_go(self):
        if self.owner:
            self.owner.kill()
            self.owner.wait()
            self.owner = None

    def close(self):
        self._let_go()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
