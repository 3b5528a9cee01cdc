#!/usr/bin/env python3
"""The manual page lists exactly the options the program's --help shows.

Usage: manual_test.py PROGRAM MANUAL_PAGE
"""

import re
import subprocess
import sys


def main(program, manual_page):
    usage = subprocess.run([program, "--help"], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=30, check=True).stdout
    in_program = set(re.findall(r"--[a-z][a-z-]*", usage)) | {"--help"}
    with open(manual_page) as page:
        text = page.read().replace("\\-", "-")
    options = text.split("\n.SH OPTIONS\n")[1].split("\n.SH ")[0]
    in_manual = set(re.findall(r"^\.BI? (--[a-z][a-z-]*)", options, re.MULTILINE))
    if in_program != in_manual:
        sys.exit("FAIL: --help shows %s, the manual's OPTIONS %s" % (sorted(in_program), sorted(in_manual)))
    print("manual test passed:", " ".join(sorted(in_manual)))


if __name__ == "__main__":
    main(*sys.argv[1:])
