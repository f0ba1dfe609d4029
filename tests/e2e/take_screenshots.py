#!/usr/bin/env python3
"""Takes the screenshots of README (docs/screenshots/*.png) from the running
program, under Xvfb, against the demo bulletin server and with a demo game
folder chosen: one picture of each panel, in the state a user reaches it.
scripts/screenshots.sh builds the program and runs this.
"""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import program_session as ps  # noqa: E402
from program_session import wait_until  # noqa: E402


def take(session, folder):
    s = session
    wait_until(lambda: s.requests_of("/bulletin.html") >= 5, "the start-up to read the page")

    def shot(name):
        s.settled(ps.CONTENT)
        s.screenshot(folder / f"{name}.png", s.main_window)
        print(f"took {name}.png")

    def open_panel(button):
        before = s.settled(ps.CONTENT)
        s.click(button)
        s.changed(ps.CONTENT, before, f"the panel of {button}")

    shot("news")

    open_panel("Command1")
    rows = s.wait_entries("List1", 5, "the MOD list")
    s.click_entry("List1", rows[2])  # Starlit Banners
    versions = s.wait_entries("List2", 2, "its versions")
    details = s.settled(ps.CONTROLS["Details"])
    s.click_entry("List2", versions[1])
    s.changed(ps.CONTROLS["Details"], details, "the details of the version")
    shot("catalogue")

    open_panel("Command2")
    shot("mod-manager")

    open_panel("Command4")
    shot("asset-tools")

    open_panel("Command20")
    s.click_box("Check15")
    s.type_into("Text9", "before-update")
    s.click("Command30")
    s.wait_entries("List6", 1, "the backup in the list")
    shot("backups")

    open_panel("Command38")
    for field, text in (("Text11", "LampPack"), ("Text12", "lamppack"), ("Text15", "tester"),
                        ("Text16", "1.0"), ("Text17", "Adds two lamps")):
        s.type_into(field, text)
    s.click_box("Check24")
    shot("mod-maker")

    for button, name in (("Command35", "faq"), ("Command3", "servers"), ("Command29", "about")):
        open_panel(button)
        shot(name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("program", "demo-server", "stand-in", "unpacker", "packer", "make-demo-game"):
        parser.add_argument(f"--{name}", type=Path, required=True)
    parser.add_argument("--port", type=int, default=18936)
    parser.add_argument("--output", type=Path, required=True)
    args = parser.parse_args()

    ps.enter_private_network(sys.argv)
    args.output.mkdir(parents=True, exist_ok=True)
    with ps.temporary_work_folder("quillmere-demo-") as work:
        program_folder, game_folder, executable = ps.prepare_folders(
            work, args.program, args.stand_in, args.unpacker, args.packer, args.make_demo_game,
            game_name="Starbound")
        ps.write_settings(program_folder, {"GamePath": str(game_folder)})
        session = ps.Session(work, args.port)
        try:
            session.start_display()
            session.start_server(args.demo_server)
            session.start_program(executable)
            take(session, args.output.resolve())
        finally:
            session.stop()


if __name__ == "__main__":
    main()
