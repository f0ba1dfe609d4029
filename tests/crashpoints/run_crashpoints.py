#!/usr/bin/env python3
"""Kills each scenario just before every step that changes a name on disk.

For N = 1, 2, ... the scenario's game folder is laid out afresh and its
operation run with the crash shim preloaded, which kills it (SIGKILL) just
before the Nth rename, unlink, rmdir, link, mkdir or file creation under that
folder. After each kill the scenario recovers as the next start of the
program would (that recovery itself killed before each of its steps in turn,
each time started again), then checks the state on disk. The first N at which the
operation runs to its end without being killed ends the scenario; that whole
run is checked too. Prints one row per scenario: the crash points tried and
the faults found; any fault fails the run.

usage: run_crashpoints.py --shim libcrash_shim.so --work DIR name=scenario ...
"""
import argparse
import os
import shutil
import subprocess
import sys

MAX_POINTS = 3000


def run(command, env=None):
    return subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=120)


def scenario_env(shim, folder, crash_at):
    env = dict(os.environ)
    env["LD_PRELOAD"] = shim
    env["QUILLMERE_CRASH_UNDER"] = folder
    env["QUILLMERE_CRASH_AT"] = str(crash_at)
    # A sanitizer build wants its runtime first in the list; the shim is not
    # instrumented and comes first on purpose.
    asan = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
    return env


def recover_through_crashes(program, shim, folder):
    """The recovery, killed in turn before each of its own steps (the power
    may fail again while the program finishes what it found), then whole.
    The state is kept between the attempts, as a real restart keeps it."""
    for point in range(1, MAX_POINTS + 1):
        recovered = run([program, "recover", folder], scenario_env(shim, folder, point))
        if recovered.returncode == -9:
            continue
        if recovered.returncode != 0:
            return f"recovery failed: {recovered.stdout.strip()}"
        return None
    return "the recovery never ended"


def check_scenario(name, program, shim, work):
    folder = os.path.join(work, name)
    faults = []
    for point in range(1, MAX_POINTS + 1):
        shutil.rmtree(folder, ignore_errors=True)
        setup = run([program, "setup", folder])
        if setup.returncode != 0:
            return point - 1, [f"setup failed: {setup.stdout}"]
        ran = run([program, "run", folder], scenario_env(shim, folder, point))
        killed = ran.returncode == -9
        if killed:
            recovered = recover_through_crashes(program, shim, folder)
            if recovered:
                faults.append(f"point {point}: {recovered}")
                continue
        elif ran.returncode != 0:
            faults.append(f"whole run: the operation failed ({ran.returncode}): "
                          f"{ran.stdout.strip()}")
            return point - 1, faults
        checked = run([program, "check", folder])
        if checked.returncode != 0:
            where = f"point {point}" if killed else "whole run"
            faults.append(f"{where}: {checked.stdout.strip()}")
        if not killed:
            return point - 1, faults
    return MAX_POINTS, faults + [f"the operation never ended within {MAX_POINTS} steps"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shim", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("scenarios", nargs="+", help="name=program")
    arguments = parser.parse_args()
    os.makedirs(arguments.work, exist_ok=True)
    work = os.path.realpath(arguments.work)
    failed = False
    print(f"{'operation':<28} {'crash points tried':>18} {'faults found':>13}")
    for scenario in arguments.scenarios:
        name, program = scenario.split("=", 1)
        points, faults = check_scenario(name, program, arguments.shim, work)
        print(f"{name:<28} {points:>18} {len(faults):>13}", flush=True)
        for fault in faults:
            print(f"  {fault}")
        failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
