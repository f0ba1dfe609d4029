#!/usr/bin/env python3
"""Makes the demo game folder that the run command offers, and puts the demo
asset tools and chat tool beside the program.

The game folder gets the layout the program works on: win32/starbound.exe and
win32/starbound_opengl.exe (stand-in programs), mods with MODs as folders and
.modpak files, modsbak with disabled MODs, and save data in player and
universe. It is made afresh on every call; an existing folder is only ever
replaced when it carries the mark this script leaves, so a real game folder
given by mistake is refused, never touched.
"""

import argparse
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

MARK = ".quillmere-demo-game"


def modinfo(name, description):
    return json.dumps({"name": name, "version": "Beta v. Angry Koala", "path": ".",
                       "dependencies": [], "modauthor": "demo", "modversion": "1.0",
                       "moddescription": description, "modsupporturl": ""},
                      indent=2, ensure_ascii=False) + "\n"


def game_object(name, description):
    return json.dumps({"objectName": name, "rarity": "Common",
                       "description": description, "shortdescription": name},
                      indent=2) + "\n"


# MODs as the program sees them: a folder, or one packed .modpak file.
MOD_FOLDERS = {
    "mods/GlowmossLamps": {
        "glowmosslamps.modinfo": modinfo("glowmosslamps", "Glowing moss lamps for ships"),
        "objects/glowmoss/glowmosslamp.object": game_object("glowmosslamp", "A lamp of moss."),
    },
    "mods/TidewrightForge": {
        "tidewrightforge.modinfo": modinfo("tidewrightforge", "A forge that runs on tides"),
        "objects/tidewright/tidewrightforge.object": game_object("tidewrightforge", "A forge."),
        "recipes/tidewright/tidewrightforge.recipe": '{ "output": "tidewrightforge" }\n',
    },
    "mods/星界地图标记": {
        "starmapmarkers.modinfo": modinfo("starmapmarkers", "Markers on the star map"),
        "interface/starmap/markers.config": '{ "markers": 12 }\n',
    },
    "modsbak/OldHatPack": {
        "oldhatpack.modinfo": modinfo("oldhatpack", "Hats from older versions"),
        "items/armors/oldhat/oldhat.head": '{ "itemName": "oldhat" }\n',
    },
}
MOD_PACKS = {
    "mods/HollowMoonOutfits.modpak": {
        "pak.modinfo": modinfo("hollowmoonoutfits", "Outfits of the hollow moon"),
        "items/armors/hollowmoon/hollowmoon.chest": '{ "itemName": "hollowmoonchest" }\n',
    },
    "mods/starlit-banners.modpak": {
        "pak.modinfo": modinfo("starlitbanners", "Glowing banners"),
        "objects/banners/starlitbanner.object": game_object("starlitbanner", "A banner."),
    },
    "modsbak/ancient-tools.modpak": {
        "pak.modinfo": modinfo("ancienttools", "Tools of an ancient race"),
        "items/tools/ancientpick.miningtool": '{ "itemName": "ancientpick" }\n',
    },
}
SAVE_FILES = {
    "player/5f2b9c0e7d.player": "demo player: Aster, Apex explorer\n",
    "player/5f2b9c0e7d.shipworld": "demo ship world\n" * 40,
    "player/5f2b9c0e7d.metadata": '{ "name": "Aster" }\n',
    "universe/universe.dat": "demo universe\n",
    "universe/5f2b9c0e7d.clientcontext": "demo client context\n",
    "universe/alpha_-12_34_5.world": "demo planet\n" * 60,
    "mods/readme.txt": "Not a MOD: the MOD manager lists folders and .modpak files only.\n",
}


def write_files(root, files):
    for relative, text in files.items():
        path = root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def copy_program(source, target):
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    target.chmod(0o755)


def make_game_folder(folder, stand_in, packer):
    if folder.exists():
        if not (folder / MARK).is_file():
            sys.exit(f"{folder} exists and is not a demo game folder; not touching it")
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    (folder / MARK).write_text("Made by make_demo_game.py; replaced on every demo run.\n")

    for exe in ("starbound.exe", "starbound_opengl.exe"):
        copy_program(stand_in, folder / "win32" / exe)
    for mod, files in MOD_FOLDERS.items():
        write_files(folder / mod, files)
    with tempfile.TemporaryDirectory() as scratch:
        for pack, files in MOD_PACKS.items():
            source = Path(scratch) / Path(pack).stem
            write_files(source, files)
            (folder / pack).parent.mkdir(parents=True, exist_ok=True)
            subprocess.run([str(packer), str(source), str(folder / pack), "--no-pause"],
                           check=True, stdout=subprocess.DEVNULL)
    write_files(folder, SAVE_FILES)


def equip_program_folder(folder, stand_in, unpacker, packer):
    """The two asset tool sets and the chat tool, where the program looks."""
    for tool_set in ("95", "96"):
        copy_program(unpacker, folder / tool_set / "asset_unpacker.exe")
        copy_program(packer, folder / tool_set / "asset_packer.exe")
    copy_program(stand_in, folder / "Lanternchat.exe")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game-folder", type=Path, required=True)
    parser.add_argument("--program-folder", type=Path,
                        help="the folder of the quillmere executable, to equip")
    parser.add_argument("--stand-in", type=Path, required=True)
    parser.add_argument("--unpacker", type=Path, required=True)
    parser.add_argument("--packer", type=Path, required=True)
    args = parser.parse_args()

    make_game_folder(args.game_folder.resolve(), args.stand_in, args.packer)
    if args.program_folder:
        equip_program_folder(args.program_folder, args.stand_in, args.unpacker, args.packer)
    print(f"demo game folder: {args.game_folder.resolve()}")


if __name__ == "__main__":
    main()
