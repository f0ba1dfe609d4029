#!/usr/bin/env python3
"""scripts/derive-deb-src.py on small apt folders made in a temporary folder.

The kit script writes what it prints into the machine's apt sources: an entry
for a repository that serves no sources (a third party's suite) would break
apt-get update, and a missed entry of the release would leave qt6-base
unfound.
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "derive-deb-src.py"

DEBIAN_822 = """Types: deb
# a comment between fields
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"""

THIRD_PARTY_822 = """Types: deb
URIs: https://vendor.example/node
Suites: nodistro
Components: main
"""

DISABLED_822 = """Enabled: no
Types: deb
URIs: http://old.example/debian
Suites: bookworm
Components: main
"""

ONE_LINE = """# deb-src http://commented.example/debian bookworm main
deb [arch=amd64 signed-by=/k.gpg] http://line.example/debian bookworm main non-free
deb https://vendor.example/apt cloud-sdk-bookworm main
deb http://other.example/debian trixie main
"""


def stanzas(text):
    out = []
    for block in text.strip().split("\n\n"):
        fields = dict(line.split(": ", 1) for line in block.splitlines()
                      if not line.startswith("#"))
        out.append(fields)
    return out


class DeriveDebSrc(unittest.TestCase):
    def derive(self, files, codename="bookworm"):
        with tempfile.TemporaryDirectory() as folder:
            apt = pathlib.Path(folder)
            (apt / "sources.list.d").mkdir()
            for name, text in files.items():
                (apt / name).write_text(text)
            result = subprocess.run([sys.executable, str(SCRIPT), codename, str(apt)],
                                    capture_output=True, text=True)
        return result

    def test_entries(self):
        cases = [
            ("deb822 of the release, fields kept",
             {"sources.list.d/debian.sources": DEBIAN_822},
             [{"Types": "deb-src", "URIs": "http://mirror.example/debian",
               "Suites": "bookworm bookworm-updates", "Components": "main contrib",
               "Signed-By": "/usr/share/keyrings/debian-archive-keyring.gpg"},
              {"Types": "deb-src", "URIs": "http://mirror.example/debian-security",
               "Suites": "bookworm-security", "Components": "main",
               "Signed-By": "/usr/share/keyrings/debian-archive-keyring.gpg"}]),
            ("third party and disabled entries left out",
             {"sources.list.d/debian.sources": DEBIAN_822.split("\n\n")[1],
              "sources.list.d/node.sources": THIRD_PARTY_822,
              "sources.list.d/old.sources": DISABLED_822},
             [{"Types": "deb-src", "URIs": "http://mirror.example/debian-security",
               "Suites": "bookworm-security", "Components": "main",
               "Signed-By": "/usr/share/keyrings/debian-archive-keyring.gpg"}]),
            ("one-line format: options, other suites and comments",
             {"sources.list": ONE_LINE},
             [{"Types": "deb-src", "URIs": "http://line.example/debian", "Suites": "bookworm",
               "Components": "main non-free", "Signed-By": "/k.gpg"}]),
            ("its own earlier output is not read again",
             {"sources.list.d/debian.sources": DEBIAN_822.split("\n\n")[1],
              "sources.list.d/quillmere-deb-src.sources": DEBIAN_822.replace("deb\n", "deb deb-src\n")},
             [{"Types": "deb-src", "URIs": "http://mirror.example/debian-security",
               "Suites": "bookworm-security", "Components": "main",
               "Signed-By": "/usr/share/keyrings/debian-archive-keyring.gpg"}]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                result = self.derive(files)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(stanzas(result.stdout), expected)

    def test_nothing_to_derive_fails(self):
        result = self.derive({"sources.list.d/node.sources": THIRD_PARTY_822})
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("bookworm", result.stderr)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
