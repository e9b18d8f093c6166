#!/usr/bin/env python3
"""Checks that the #include lines under src/ follow the folder order.

Every folder of src/engine and src/game has a rank. A file may include headers of its own
folder (sub-folders count as their top folder) and of folders with a lower rank; never of a
higher rank, nor of another folder with the same rank. The engine never includes the game.
src/app, tests, benchmarks and tools may include anything.

    check_layers.py [--root DIR]      # DIR holds src/; exit 1 and one line per wrong include
    check_layers.py --self-test       # the checker against small trees with known faults
"""
import argparse
import os
import re
import sys
import tempfile

# Lowest first. A folder may include the folders listed before it.
GAME_ORDER = [
    "tables",       # typed rows and loaders of the configuration tables
    "core",         # the kernel: hub, registry, event hub, timeouts, tools, service holder
    "combat",       # components, buff engine (combat/buff), damage, systems, the run frame
    "view",         # placeholder drawing and the attribute display rules
    "projectiles",  # projectile bases and every projectile and effect
    "weapons",      # weapon base and one file per weapon
    "player",       # the hero, pickups, followers, the skin service
    "run",          # rule utilities: draws, drops, gates, shop, level-up
    "services",     # the run data and the services between the model and the screens
    "handlers",     # buff handler families and their list
    "enemies",      # enemy bases, logics, affixes, one file per monster
    "bosses",       # boss framework, one file per boss
    "ui",           # HUD, screens and popups (world widgets are in view)
    "battle",       # battle scene, rooms, spawner, rest-room characters, playgrounds
    "app",          # the assembly and the runtime
]

# Folders on one line share a rank: they may not include each other.
ENGINE_ORDER = [
    ["core", "heap"],  # heap: the allocator setting linked into every program
    ["io", "input", "ecs", "physics", "bt", "camera"],
    ["render", "nav"],
    ["anim", "audio", "ui"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"((engine|game)/([a-z_0-9]+)/[^"]+)"')
SOURCE = (".h", ".hpp", ".cpp", ".cc")


def ranks():
    r = {}
    for i, name in enumerate(GAME_ORDER):
        r[("game", name)] = (1, i)
    for i, names in enumerate(ENGINE_ORDER):
        for name in names:
            r[("engine", name)] = (0, i)
    return r


def check(root):
    """The wrong includes under root/src as 'file:line: message' texts."""
    rank = ranks()
    problems = []
    src = os.path.join(root, "src")
    for part in ("engine", "game"):
        base = os.path.join(src, part)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            rel = os.path.relpath(dirpath, base)
            folder = rel.split(os.sep)[0] if rel != "." else ""
            me = (part, folder)
            for f in sorted(files):
                if not f.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, f)
                shown = os.path.relpath(path, root)
                if me not in rank:
                    problems.append(f"{shown}:1: folder '{part}/{folder}' has no place in the layer order "
                                    "(add it to tools/layers/check_layers.py)")
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for n, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = (m.group(2), m.group(3))
                        if target == me:
                            continue
                        if target not in rank:
                            problems.append(f"{shown}:{n}: includes {m.group(1)} from a folder outside the order")
                        elif rank[target] >= rank[me]:
                            problems.append(f"{shown}:{n}: {part}/{folder} may not include {m.group(1)} "
                                            f"({target[0]}/{target[1]} is not below it)")
    return problems


def self_test():
    def tree(files):
        d = tempfile.mkdtemp(prefix="layers-")
        for path, text in files.items():
            full = os.path.join(d, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as fh:
                fh.write(text)
        return d

    cases = [
        ("downward includes pass",
         {"src/game/combat/a.cpp": '#include "game/core/gd.h"\n#include "engine/core/node.h"\n',
          "src/game/combat/buff/b.cpp": '#include "game/combat/a.h"\n'}, 0),
        ("an upward include fails",
         {"src/game/core/gd.cpp": '#include "game/core/gd.h"\n#include "game/ui/tips.h"\n'}, 1),
        ("the engine never includes the game",
         {"src/engine/core/node.cpp": '#include "game/core/gd.h"\n'}, 1),
        ("engine folders of one rank do not include each other",
         {"src/engine/physics/w.cpp": '#include "engine/ecs/entity_registry.h"\n'}, 1),
        ("an unknown folder is reported",
         {"src/game/misc/x.cpp": "int x;\n"}, 1),
        ("app, tests and tools include anything",
         {"src/app/main.cpp": '#include "game/app/runtime.h"\n',
          "tests/game/core/t.cpp": '#include "game/ui/tips.h"\n'}, 0),
    ]
    failed = 0
    for name, files, expected in cases:
        got = len(check(tree(files)))
        if got != expected:
            print(f"self-test '{name}': {got} problem(s), expected {expected}")
            failed += 1
    if failed == 0:
        print(f"self-test: {len(cases)} cases pass")
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    ap.add_argument("--self-test", action="store_true")
    a = ap.parse_args()
    if a.self_test:
        return self_test()
    problems = check(os.path.abspath(a.root))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the folder order")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
