#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a higher layer.

The layers, top to bottom; a folder may include its own layer and the layers
below it, never one above. README's layout section draws the same table.
platform/ is layered inside too: the desktop adapter (the only part with
widgets) over the program's places, processes and the network probe, over
the file layer, over text in code pages.
The web views module (webviews/) is loaded at run time and reached only
through ui/web_views.h: no file outside it includes its headers.
"""
import pathlib
import re
import sys

LAYERS = [
    ("program", [""]),  # src/main.cpp
    ("window", ["app"]),
    ("panels", ["bulletin", "catalogue", "modmanager", "assettools", "backup",
                "modmaker", "launcher", "servers"]),
    ("web views module", ["webviews"]),
    ("widget helpers", ["ui"]),
    ("foundation", ["game", "modinstall", "config", "journal"]),
    ("desktop adapter", ["platform/desktop"]),
    ("system services", ["platform/places", "platform/processes", "platform/probe"]),
    ("file layer", ["platform/files"]),
    ("text", ["platform/text"]),
]
LEVEL = {folder: level for level, (_, folders) in enumerate(LAYERS) for folder in folders}
LOADED_AT_RUN_TIME = {"webviews"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative):
    parts = pathlib.PurePosixPath(relative).parts
    if parts[0] == "platform" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else ""


def main():
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        own = folder_of(relative)
        if own not in LEVEL:
            faults.append(f"src/{relative}: folder '{own}' has no layer in scripts/check-layers.py")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # a header beside the file, or a generated one
            target = folder_of(match.group(1))
            if target not in LEVEL:
                faults.append(f"src/{relative}:{number}: includes \"{match.group(1)}\" "
                              f"from folder '{target}', which has no layer")
            elif target in LOADED_AT_RUN_TIME and target != own:
                faults.append(f"src/{relative}:{number}: includes \"{match.group(1)}\": "
                              f"{target}/ is a module loaded at run time, reached only "
                              f"through ui/web_views.h")
            elif LEVEL[target] < LEVEL[own]:
                faults.append(f"src/{relative}:{number}: includes \"{match.group(1)}\": "
                              f"{LAYERS[LEVEL[own]][0]} ({own}/) must not include "
                              f"{LAYERS[LEVEL[target]][0]} ({target}/)")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check-layers: {len(faults)} include(s) point upward", file=sys.stderr)
        return 1
    print("check-layers: every include points to its own layer or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
