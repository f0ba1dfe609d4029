#!/usr/bin/env python3
"""Makes the demo game folders that the run command offers, and puts the demo
asset tools and chat tool beside the program.

The game folder gets the 2014 beta's layout: win32/starbound.exe and
win32/starbound_opengl.exe (stand-in programs), mods with MODs as folders and
.modpak files, modsbak with disabled MODs, and save data in player and
universe. The today's game folder, when asked for, gets the layout of the game
since 1.0: a folder per platform (linux/run-client.sh starting linux/starbound,
win64/starbound.exe, the asset tools in linux and win32, sbinit.config),
assets/packed.pak, MODs as folders with _metadata and .pak files in mods, and
save data in storage/player and storage/universe. Each is made afresh on every
call; an existing folder is only ever replaced when it carries the mark this
script leaves, so a real game folder given by mistake is refused, never
touched.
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


def metadata(name, friendly, description):
    return json.dumps({"name": name, "friendlyName": friendly, "author": "demo",
                       "version": "1.0", "description": description, "priority": 0},
                      indent=2, ensure_ascii=False) + "\n"


# Today's MODs: folders, and .pak files packed from a folder with _metadata.
TODAY_MOD_FOLDERS = {
    "mods/GlowmossLamps": {
        "_metadata": metadata("glowmosslamps", "Glowmoss Lamps", "Glowing moss lamps for ships"),
        "objects/glowmoss/glowmosslamp.object": game_object("glowmosslamp", "A lamp of moss."),
    },
    "mods/星界地图标记": {
        "_metadata": metadata("starmapmarkers", "星界地图标记", "Markers on the star map"),
        "interface/starmap/markers.config": '{ "markers": 12 }\n',
    },
    "modsbak/OldHatPack": {
        "_metadata": metadata("oldhatpack", "Old Hat Pack", "Hats from older versions"),
        "items/armors/oldhat/oldhat.head": '{ "itemName": "oldhat" }\n',
    },
}
TODAY_PAKS = {
    "assets/packed.pak": {
        "_metadata": metadata("base", "Starbound", "The game's own assets (a demo few)"),
        "items/generic/crafting/copperbar.item": '{ "itemName": "copperbar" }\n',
        "species/human.species": '{ "kind": "human" }\n',
    },
    "mods/HollowMoonOutfits.pak": {
        "_metadata": metadata("hollowmoonoutfits", "Hollow Moon Outfits",
                              "Outfits of the hollow moon"),
        "items/armors/hollowmoon/hollowmoon.chest": '{ "itemName": "hollowmoonchest" }\n',
    },
    "mods/starlit-banners.pak": {
        "_metadata": metadata("starlitbanners", "Starlit Banners", "Glowing banners"),
        "objects/banners/starlitbanner.object": game_object("starlitbanner", "A banner."),
    },
}
# The shipped boot file, relative to the folder of the game's executable.
BOOT_FILE = {
    "linux": '{\n  // as the game ships it\n  "assetDirectories" : [ "../assets/", "../mods/" ],\n'
             '  "storageDirectory" : "../storage/"\n}\n',
    "win64": '{\n  "assetDirectories" : [ "..\\\\assets\\\\", "..\\\\mods\\\\" ],\n'
             '  "storageDirectory" : "..\\\\storage\\\\"\n}\n',
}
TODAY_SAVE_FILES = {
    "storage/player/9c41e07b2a.player": "demo player: Vela, Novakid pilot\n",
    "storage/player/9c41e07b2a.shipworld": "demo ship world\n" * 40,
    "storage/player/9c41e07b2a.player.bak1": "an older demo player\n",
    "storage/player/metadata": '{ "order": ["9c41e07b2a"] }\n',
    "storage/universe/universe.dat": "demo universe\n",
    "storage/universe/9c41e07b2a.clientcontext": "demo client context\n",
    "storage/universe/-12_34_5_1.world": "demo planet\n" * 60,
    "storage/starbound.config": '{ "configurationVersion": 8 }\n',
    "mods/mods_go_here": "",
}
# Stands in for the game's own start script: it runs the game beside it, with
# the game's folder on the library path.
RUN_CLIENT = """#!/bin/sh
cd "$(dirname "$0")" || exit 1
LD_LIBRARY_PATH="${LD_LIBRARY_PATH:+$LD_LIBRARY_PATH:}." ./starbound "$@"
"""


def write_files(root, files):
    for relative, text in files.items():
        path = root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def copy_program(source, target):
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    target.chmod(0o755)


def make_afresh(folder):
    if folder.exists():
        if not (folder / MARK).is_file():
            sys.exit(f"{folder} exists and is not a demo game folder; not touching it")
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    (folder / MARK).write_text("Made by make_demo_game.py; replaced on every demo run.\n")


def pack(packer, packs, folder):
    with tempfile.TemporaryDirectory() as scratch:
        for archive, files in packs.items():
            source = Path(scratch) / Path(archive).stem
            write_files(source, files)
            (folder / archive).parent.mkdir(parents=True, exist_ok=True)
            subprocess.run([str(packer), str(source), str(folder / archive), "--no-pause"],
                           check=True, stdout=subprocess.DEVNULL)


def make_game_folder(folder, stand_in, packer):
    make_afresh(folder)

    for exe in ("starbound.exe", "starbound_opengl.exe"):
        copy_program(stand_in, folder / "win32" / exe)
    for mod, files in MOD_FOLDERS.items():
        write_files(folder / mod, files)
    pack(packer, MOD_PACKS, folder)
    write_files(folder, SAVE_FILES)


def make_today_game_folder(folder, stand_in, unpacker, packer):
    make_afresh(folder)
    copy_program(stand_in, folder / "linux" / "starbound")
    copy_program(stand_in, folder / "win64" / "starbound.exe")
    script = folder / "linux" / "run-client.sh"
    script.write_text(RUN_CLIENT)
    script.chmod(0o755)
    for platform, text in BOOT_FILE.items():
        (folder / platform / "sbinit.config").write_text(text)
    # The tools ship in linux and win32, none in win64.
    for tool, program in (("asset_unpacker", unpacker), ("asset_packer", packer)):
        copy_program(program, folder / "linux" / tool)
        copy_program(program, folder / "win32" / f"{tool}.exe")
    for mod, files in TODAY_MOD_FOLDERS.items():
        write_files(folder / mod, files)
    pack(packer, TODAY_PAKS, folder)
    write_files(folder, TODAY_SAVE_FILES)


def equip_program_folder(folder, stand_in, unpacker, packer):
    """The two asset tool sets and the chat tool, where the program looks."""
    for tool_set in ("95", "96"):
        copy_program(unpacker, folder / tool_set / "asset_unpacker.exe")
        copy_program(packer, folder / tool_set / "asset_packer.exe")
    copy_program(stand_in, folder / "Lanternchat.exe")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game-folder", type=Path, required=True)
    parser.add_argument("--today-game-folder", type=Path,
                        help="a game folder of today's layout, to make too")
    parser.add_argument("--program-folder", type=Path,
                        help="the folder of the quillmere executable, to equip")
    parser.add_argument("--stand-in", type=Path, required=True)
    parser.add_argument("--unpacker", type=Path, required=True)
    parser.add_argument("--packer", type=Path, required=True)
    args = parser.parse_args()

    make_game_folder(args.game_folder.resolve(), args.stand_in, args.packer)
    if args.today_game_folder:
        make_today_game_folder(args.today_game_folder.resolve(), args.stand_in, args.unpacker,
                               args.packer)
    if args.program_folder:
        equip_program_folder(args.program_folder, args.stand_in, args.unpacker, args.packer)
    print(f"demo game folder (2014 layout): {args.game_folder.resolve()}")
    if args.today_game_folder:
        print(f"demo game folder (today's layout): {args.today_game_folder.resolve()}")


if __name__ == "__main__":
    main()
