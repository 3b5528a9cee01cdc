#!/usr/bin/env python3
"""The server's systemd unit, installed with the build, passes
`systemd-analyze verify` without a word: its keys are known, its command is
the installed server, and its documentation is the installed manual page.
Its sandbox keeps `systemd-analyze security` at an exposure of 2.0 or less
(the figure is printed).

Usage: service_unit_test.py BUILD_DIR PREFIX UNIT_DIR
(UNIT_DIR under PREFIX, as ROLVO_INSTALL_SYSTEMDDIR says)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
MOST_EXPOSURE = 2.0


def main(build_dir, prefix, unit_dir):
    if not shutil.which("systemd-analyze"):
        print("SKIP: systemd-analyze is not installed (Debian's systemd package)")
        return SKIP
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], env=dict(os.environ, DESTDIR=root),
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(root + prefix, unit_dir, "rolvo-server.service")) as unit_file:
            unit = unit_file.read()
        command = re.search(r"^ExecStart=(\S+)", unit, re.MULTILINE).group(1)
        if not os.access(root + command, os.X_OK):
            print("FAIL: ExecStart names %s, which the install does not hold" % command)
            return 1
        # systemd-analyze looks for the command where the unit says; the unit checked is the
        # installed one with its command moved into the scratch root.
        checked = os.path.join(root, "rolvo-server.service")
        with open(checked, "w") as out:
            out.write(unit.replace("ExecStart=" + command, "ExecStart=" + root + command))
        verify = subprocess.run(["systemd-analyze", "verify", checked], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120,
                                env=dict(os.environ, MANPATH=os.path.join(root + prefix, "share", "man")))
        security = subprocess.run(["systemd-analyze", "security", "--offline=yes", checked],
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    print(unit)
    said = (verify.stdout + verify.stderr).strip()
    if verify.returncode != 0 or said:
        print("FAIL: systemd-analyze verify (status %d): %s" % (verify.returncode, said))
        return 1
    exposure = re.search(r"Overall exposure level for \S+: (\d+\.\d+)", security.stdout)
    if not exposure:
        print("FAIL: systemd-analyze security gave no exposure: %s" % (security.stdout + security.stderr)[-400:])
        return 1
    print("systemd-analyze security: exposure %s" % exposure.group(1))
    if float(exposure.group(1)) > MOST_EXPOSURE:
        print("FAIL: exposure above %.1f:\n%s" % (MOST_EXPOSURE, security.stdout))
        return 1
    print("service unit test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
