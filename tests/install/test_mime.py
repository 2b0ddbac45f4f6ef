"""Installed under a prefix that comes first in XDG_DATA_DIRS, as /usr/local comes before
/usr/share, Vepron is offered for icons and PCX files and becomes the default program for no
photo or PNG: asked through GIO (`gio mime`) and xdg-utils (`xdg-mime query default`), with a
data home of its own."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

ENTRY = "org.vepron.Vepron.desktop"
# The types the desktop entry names, canonical and alias alike.
OFFERED = ["image/vnd.microsoft.icon", "image/x-icon", "image/vnd.zbrush.pcx", "image/x-pcx"]
# Types Vepron reads but must never take over.
NOT_TAKEN = ["image/png", "image/jpeg", "image/bmp"]


class InstalledMime(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="vepron-mime-")
        cls.prefix = os.path.join(cls.root, "usr", "local")
        home = os.path.join(cls.root, "home")
        os.makedirs(home)
        subprocess.run([os.environ.get("CMAKE_COMMAND", "cmake"), "--install",
                        os.environ["VEPRON_BUILD_DIR"], "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)
        # What a package's trigger or the desktop does once a desktop entry is installed.
        # The system's own data folder stands behind it, less any Vepron installed there, so a
        # package installed on this machine answers for none of the types.
        system = os.path.join(cls.root, "usr", "share")
        os.makedirs(os.path.join(system, "applications"))
        os.symlink("/usr/share/mime", os.path.join(system, "mime"))
        for name in os.listdir("/usr/share/applications"):
            if name.endswith(".desktop") and name != ENTRY:
                os.symlink(os.path.join("/usr/share/applications", name),
                           os.path.join(system, "applications", name))
        for folder in (os.path.join(cls.prefix, "share"), system):
            subprocess.run(["update-desktop-database", os.path.join(folder, "applications")],
                           check=True)
        cls.env = {
            "LANG": "C.UTF-8",
            "PATH": os.path.join(cls.prefix, "bin") + ":/usr/bin:/bin",
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_DATA_DIRS": os.path.join(cls.prefix, "share") + ":" + system,
        }

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def run_tool(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, check=True,
                              timeout=30).stdout

    def gio(self, mime):
        """GIO's default application and its registered applications for `mime`."""
        out = self.run_tool("gio", "mime", mime)
        default = re.search(r"^Default application for .*: (\S+)$", out, re.M)
        registered = re.search(r"^Registered applications:\n((?:\t.*\n)*)", out, re.M)
        return (default.group(1) if default else None,
                registered.group(1).split() if registered else [], out)

    def test_icons_and_pcx_are_offered(self):
        for mime in OFFERED:
            with self.subTest(mime=mime):
                default, registered, out = self.gio(mime)
                self.assertIn(ENTRY, registered, out)
                # Nothing else on the machine claims them before the /usr/local entry.
                self.assertEqual(default, ENTRY, out)
                self.assertEqual(self.run_tool("xdg-mime", "query", "default", mime).strip(),
                                 ENTRY)

    def test_photos_and_pngs_are_not_taken_over(self):
        for mime in NOT_TAKEN:
            with self.subTest(mime=mime):
                default, registered, out = self.gio(mime)
                self.assertNotEqual(default, ENTRY, out)
                self.assertNotIn(ENTRY, registered, out)
                self.assertNotEqual(
                    self.run_tool("xdg-mime", "query", "default", mime).strip(), ENTRY)

    def test_no_list_of_defaults_is_installed(self):
        lists = [os.path.join(folder, name) for folder, _, names in os.walk(self.root)
                 for name in names if name.endswith("mimeapps.list") or name == "defaults.list"]
        self.assertEqual(lists, [])


if __name__ == "__main__":
    unittest.main()
