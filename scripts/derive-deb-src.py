#!/usr/bin/env python3
"""Prints deb-src entries derived from the machine's own apt sources.

Reads /etc/apt/sources.list, /etc/apt/sources.list.d/*.list and *.sources
(deb822), keeps the enabled binary entries of the given release (its suites:
"bookworm", "bookworm-updates", "bookworm-security", ...), and prints them
again as deb822 stanzas of type deb-src. The archives and keys are the ones
the machine already trusts: no host name is written here, and third-party
repositories of other suites (which serve no sources) are left out.

    derive-deb-src.py <codename> [apt directory, /etc/apt by default]
"""
import pathlib
import re
import sys


def release_suites(suites, codename):
    pattern = re.compile(re.escape(codename) + r"(-[a-z]+)?")
    return [s for s in suites if pattern.fullmatch(s)]


def deb822_stanzas(text):
    """Yields each stanza as an ordered list of (field, value) pairs."""
    stanza = []
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if stanza:
                yield stanza
            stanza = []
        elif line[0] in " \t" and stanza:
            field, value = stanza[-1]
            stanza[-1] = (field, value + "\n" + line)
        elif ":" in line:
            field, value = line.split(":", 1)
            stanza.append((field.strip(), value.strip()))


def from_deb822(text, codename):
    for stanza in deb822_stanzas(text):
        fields = {name.lower(): value for name, value in stanza}
        if fields.get("enabled", "yes").lower() == "no":
            continue
        if "deb" not in fields.get("types", "").split():
            continue
        suites = release_suites(fields.get("suites", "").split(), codename)
        if not suites:
            continue
        out = [("Types", "deb-src")]
        for name, value in stanza:
            if name.lower() == "types":
                continue
            out.append((name, " ".join(suites) if name.lower() == "suites" else value))
        yield out


def from_one_line(text, codename):
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line.startswith("deb "):
            continue
        options = {}
        rest = line[4:].strip()
        if rest.startswith("["):
            inside, rest = rest[1:].split("]", 1)
            for option in inside.split():
                if "=" in option:
                    key, value = option.split("=", 1)
                    options[key.lower()] = value
        words = rest.split()
        if len(words) < 2 or not release_suites([words[1]], codename):
            continue
        out = [("Types", "deb-src"), ("URIs", words[0]), ("Suites", words[1])]
        if len(words) > 2:
            out.append(("Components", " ".join(words[2:])))
        if "signed-by" in options:
            out.append(("Signed-By", options["signed-by"]))
        yield out


def main():
    codename = sys.argv[1]
    apt = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else "/etc/apt")
    stanzas = []
    lists = [apt / "sources.list"] + sorted((apt / "sources.list.d").glob("*.list"))
    for path in lists:
        if path.is_file():
            stanzas += from_one_line(path.read_text(), codename)
    for path in sorted((apt / "sources.list.d").glob("*.sources")):
        if not path.name.startswith("quillmere-"):
            stanzas += from_deb822(path.read_text(), codename)
    if not stanzas:
        sys.exit(f"no apt source of {codename} to derive deb-src entries from")
    print("# Made by Quillmere's scripts/windows-qt.sh from the binary entries")
    print("# of this machine: the same archives, for source packages.")
    print("\n\n".join("\n".join(f"{k}: {v}" for k, v in s) for s in stanzas))


if __name__ == "__main__":
    main()
