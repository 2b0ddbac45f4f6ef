#!/usr/bin/python3
"""Installs Vepron's Windows installer silently under wine, checks what it put in place, starts
the installed program until its window shows on an X server of its own, and uninstalls it
silently, checking that nothing of it stays.

    tools/windows-install-check.py SETUP.EXE WINEPREFIX

WINEPREFIX is a ready prefix (the build's); the check works in a copy of it.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "desktop"))
os.environ["VEPRON_WINEPREFIX"] = os.path.abspath(sys.argv[2])
from desktop import Session  # noqa: E402

setup, template = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
work = tempfile.mkdtemp(prefix="vepron-install-")
prefix = os.path.join(work, "wine")
env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
env.pop("DISPLAY", None)
program_dir = os.path.join(prefix, "drive_c", "Program Files", "Vepron")
menu_dir = os.path.join(prefix, "drive_c", "ProgramData", "Microsoft", "Windows", "Start Menu",
                        "Programs", "Вепрон")
failures = []
passed = []


def wine(*argv):
    subprocess.run(["wine"] + list(argv), env=env, check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The uninstaller goes on in a copy of itself: wait for every program of the prefix.
    subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=120)


def registry(key, value=None):
    """The registry's answer for a value (None for the default one), or None when there is none."""
    argv = ["wine", "reg", "query", key] + (["/v", value] if value else ["/ve"])
    result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=60)
    return result.stdout if result.returncode == 0 else None


def default_value(key):
    """The data of a key's default value; None when the key or the value is not there."""
    for line in (registry(key) or "").splitlines():
        if "REG_SZ" in line:
            data = line.split("REG_SZ", 1)[1].strip()
            return None if data == "(value not set)" else data
    return None


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what)
    (passed if condition else failures).append(what)


try:
    subprocess.run(["cp", "-al", template, prefix], check=True)
    for name in os.listdir(template):
        if name.endswith(".reg"):
            os.unlink(os.path.join(prefix, name))
            shutil.copy(os.path.join(template, name), prefix)
    ico_owner = default_value(r"HKLM\Software\Classes\.ico")

    wine(setup, "/S")
    for name in ("vepron.exe", "uninstall.exe", "LICENSE.txt", "qt-lgpl-3.0.txt",
                 "libjpeg-turbo.txt", "libpng.txt", "zlib.txt", "RELINKING.txt"):
        check(os.path.isfile(os.path.join(program_dir, name)), "installed " + name)
    check(os.path.isfile(os.path.join(menu_dir, "Вепрон.lnk")), "a Start-menu entry")
    for ext in (".ico", ".pcx"):
        check(registry(r"HKLM\Software\Classes\%s\OpenWithProgids" % ext, "Vepron.Picture")
              is not None, "offered under Open with for " + ext)
    check(default_value(r"HKLM\Software\Classes\.ico") == ico_owner,
          ".ico keeps its default program")
    check(registry(r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vepron",
                   "UninstallString") is not None, "listed among the installed programs")

    with Session(env={"WINEPREFIX": prefix}) as session:
        session.launch([os.path.join(program_dir, "vepron.exe")])
        try:
            session.wait_window("Вепрон", timeout=60)
            check(True, "the installed program shows its window")
        except AssertionError as e:
            check(False, "the installed program shows its window (%s)" % e)

    wine(os.path.join(program_dir, "uninstall.exe"), "/S")
    check(not os.path.exists(program_dir), "uninstalled: its folder is gone")
    check(not os.path.exists(menu_dir), "uninstalled: the Start-menu entry is gone")
    check(registry(r"HKLM\Software\Classes\.ico\OpenWithProgids", "Vepron.Picture") is None,
          "uninstalled: no longer offered for .ico")
    check(default_value(r"HKLM\Software\Classes\.ico") == ico_owner,
          ".ico still has its default")
finally:
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    shutil.rmtree(work, ignore_errors=True)

print("installer: %d passed, %d failed" % (len(passed), len(failures)))
sys.exit(1 if failures else 0)
