#!/usr/bin/env python3
"""Builds a reproducible folder tree for the search benchmark.

usage: make_tree.py ROOT --files N --folders M [--seed S]

About a quarter of the files are drawings (.jww, in mixed letter case); names are ASCII
and Japanese; some files are hidden or read-only (marked in ROOT/attributes.txt, which
the benchmark applies under Windows, since a Linux file system has no such bits);
folders nest up to twelve deep.
"""
import argparse
import os
import random

JAPANESE = ["平面図", "立面図", "断面図", "配置図", "詳細図", "設備", "構造", "表", "ソ", "能", "図面", "外構"]
ASCII = ["plan", "elev", "sect", "site", "detail", "beam", "column", "roof", "floor", "stair"]
OTHER_EXTENSIONS = [".txt", ".pdf", ".dxf", ".jwc", ".bak", ".jwwx"]


def name(rng, index):
    words = JAPANESE if rng.random() < 0.4 else ASCII
    return f"{rng.choice(words)}{rng.choice(words)}_{index}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--files", type=int, required=True)
    parser.add_argument("--folders", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    os.makedirs(args.root, exist_ok=True)
    folders = [("", 0)]
    for index in range(1, args.folders):
        parent, depth = rng.choice([f for f in folders if f[1] < 12])
        path = os.path.join(parent, name(rng, index))
        folders.append((path, depth + 1))
        os.makedirs(os.path.join(args.root, path), exist_ok=True)

    attributes = []
    drawings = 0
    for index in range(args.files):
        folder = rng.choice(folders)[0]
        if rng.random() < 0.25:
            extension = rng.choice([".jww", ".jww", ".jww", ".JWW", ".Jww"])
            drawings += 1
        else:
            extension = rng.choice(OTHER_EXTENSIONS)
        path = os.path.join(folder, name(rng, index) + extension)
        with open(os.path.join(args.root, path), "wb") as file:
            file.write(b"x")
        stamp = 946684800 + rng.randrange(0, 25 * 365 * 86400)
        os.utime(os.path.join(args.root, path), (stamp, stamp))
        roll = rng.random()
        if roll < 0.02:
            attributes.append(("hidden", path))
        elif roll < 0.07:
            attributes.append(("readonly", path))

    with open(os.path.join(args.root, "attributes.txt"), "w", encoding="utf-8") as out:
        for kind, path in attributes:
            out.write(f"{kind}\t{path}\n")
    print(f"{args.root}: {args.folders} folders, {args.files} files, {drawings} drawings")


if __name__ == "__main__":
    main()
