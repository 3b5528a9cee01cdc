#!/usr/bin/env python3
"""Builds the Debian package as ./scripts/package does and checks it as Debian
would: lintian finds no error and no warning (its whole report is printed),
the files are the game's alone and sit where Debian keeps a game's, and the
dependencies that dpkg-shlibdeps read off the program name the libraries the
game loads.

Usage: package_test.py SOURCE_DIR WORK_DIR VERSION ICON_SIZE...
"""

import os
import subprocess
import sys

LIBRARIES = ["libc6", "libstdc++6", "libsdl2-2.0-0", "libepoxy0", "libopenal1", "libgl1", "libegl1",
             "libwebsockets17"]


def expected_files(icon_sizes):
    files = ["usr/games/rolvo", "usr/libexec/rolvo/rolvo", "usr/games/rolvo-server",
             "usr/lib/systemd/system/rolvo-server.service", "usr/share/man/man6/rolvo-server.6.gz",
             "usr/share/applications/org.example.rolvo.desktop",
             "usr/share/metainfo/org.example.rolvo.metainfo.xml",
             "usr/share/man/man6/rolvo.6.gz",
             "usr/share/doc/rolvo/copyright", "usr/share/doc/rolvo/changelog.gz"]
    files += ["usr/share/games/rolvo/%s.wav" % name for name in ("clunk", "slide", "zap", "gameover")]
    files += ["usr/share/icons/hicolor/%sx%s/apps/rolvo.png" % (size, size) for size in icon_sizes]
    return sorted(files)


def main(source_dir, work_dir, version, *icon_sizes):
    made = subprocess.run([os.path.join(source_dir, "scripts", "package"), os.path.join(work_dir, "build")],
                          stdout=subprocess.PIPE, text=True, check=True)
    deb = made.stdout.strip().splitlines()[-1]
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    failures = []
    if os.path.basename(deb) != "rolvo_%s_%s.deb" % (version, arch):
        failures.append("package file %s" % deb)

    lintian = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info", "--pedantic", deb],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print("lintian %s (exit status %d):\n%s" % (os.path.basename(deb), lintian.returncode, lintian.stdout))
    if lintian.returncode != 0:
        failures.append("lintian reports errors or warnings")

    def field(name):
        return subprocess.run(["dpkg-deb", "--field", deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    depends = [item.split()[0] for item in field("Depends").split(",")]
    print("Depends:", field("Depends"))
    missing = [library for library in LIBRARIES if library not in depends]
    if missing:
        failures.append("Depends lacks %s" % missing)
    for name, value in (("Package", "rolvo"), ("Version", version), ("Section", "games")):
        if field(name) != value:
            failures.append("%s is %r, not %r" % (name, field(name), value))

    listing = subprocess.run(["dpkg-deb", "--contents", deb], capture_output=True, text=True, check=True).stdout
    files = sorted(line.split()[-1].lstrip("./") for line in listing.splitlines() if not line.startswith("d"))
    if files != expected_files(icon_sizes):
        failures.append("files %s, expected %s" % (files, expected_files(icon_sizes)))

    if failures:
        sys.exit("FAIL: " + "; ".join(failures))
    print("package test passed")


if __name__ == "__main__":
    main(*sys.argv[1:])
