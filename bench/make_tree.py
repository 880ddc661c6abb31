#!/usr/bin/env python3
"""Builds a reproducible folder tree for the search benchmark.

usage: make_tree.py ROOT (--size small|medium|large|small20|mid20 | --files N --folders M
                    | --folders M --per-folder N) [--seed S] [--stamps varied|shared|half]

small is about 30,000 files in 1,500 folders, medium 300,000 in 15,000, large 1,000,000
in 50,000, each file in a folder drawn at random, so that some folders hold one file and
some a hundred. small20 is 31,100 files in 1,555 folders and mid20 124,400 in 6,220, every
folder holding exactly 20 files, 5 of them drawings: the shape of a project archive of
many small folders, where what a search pays for each folder beyond its listing shows.
A quarter of the files are drawings (.jww in mixed letter case, and a few .jwwx that only
the 8.3 pattern would match); names are ASCII and Japanese; folders nest up to twelve
deep. Some files are hidden and some read-only, in the way Wine shows them: a name that
begins with "." is hidden, a file that nobody may write is read-only.

Last-write times are spread over 25 years (varied); with --stamps shared every drawing
has one and the same time, as drawings copied without their times or unpacked from an
archive do, and with --stamps half every other drawing has it. The names and folders are
the same whatever the stamps.
"""
import argparse
import os
import random
import stat

# files, folders and files a folder (None: each file in a folder drawn at random)
SIZES = {"small": (30_000, 1_500, None), "medium": (300_000, 15_000, None), "large": (1_000_000, 50_000, None),
         "small20": (31_100, 1_555, 20), "mid20": (124_400, 6_220, 20)}
JAPANESE = ["平面図", "立面図", "断面図", "配置図", "詳細図", "設備", "構造", "表", "ソ", "能", "図面", "外構"]
ASCII = ["plan", "elev", "sect", "site", "detail", "beam", "column", "roof", "floor", "stair"]
OTHER_EXTENSIONS = [".txt", ".pdf", ".dxf", ".jwc", ".bak", ".jwwx"]
DRAWING_EXTENSIONS = [".jww", ".jww", ".jww", ".JWW", ".Jww"]
MAX_DEPTH = 12
SHARED_STAMP = 1_262_304_000  # 2010-01-01 00:00:00 UTC


def name(rng, index):
    words = JAPANESE if rng.random() < 0.4 else ASCII
    return f"{rng.choice(words)}{rng.choice(words)}_{index}"


def make_folders(rng, root, count):
    folders = [("", 0)]
    open_folders = [("", 0)]  # those that may still take a subfolder
    for index in range(1, count):
        parent, depth = rng.choice(open_folders)
        path = os.path.join(parent, name(rng, index))
        os.makedirs(os.path.join(root, path), exist_ok=True)
        folders.append((path, depth + 1))
        if depth + 1 < MAX_DEPTH:
            open_folders.append((path, depth + 1))
    return [path for path, _ in folders]


def drawing_kinds(rng, folder_count, per_folder):
    """For `per_folder` files in every folder: whether each is a drawing, a quarter of each
    folder's, in an order of their own in each folder."""
    kinds = []
    for _ in range(folder_count):
        folder = [True] * (per_folder // 4) + [False] * (per_folder - per_folder // 4)
        rng.shuffle(folder)
        kinds += folder
    return kinds


def make_files(rng, root, folders, count, stamps, per_folder=None):
    """Each file in a folder drawn at random, a drawing one time in four; or with
    `per_folder`, that many in every folder in turn."""
    kinds = drawing_kinds(rng, len(folders), per_folder) if per_folder else None
    drawings = 0
    for index in range(count):
        drawing = kinds[index] if kinds else rng.random() < 0.25
        extension = rng.choice(DRAWING_EXTENSIONS if drawing else OTHER_EXTENSIONS)
        hidden = rng.random() < 0.02
        file_name = ("." if hidden else "") + name(rng, index) + extension
        folder = folders[index // per_folder] if per_folder else rng.choice(folders)
        path = os.path.join(root, folder, file_name)
        with open(path, "wb") as file:
            file.write(b"x")
        stamp = 946_684_800 + rng.randrange(0, 25 * 365 * 86_400)
        if drawing and (stamps == "shared" or (stamps == "half" and index % 2 == 0)):
            stamp = SHARED_STAMP
        os.utime(path, (stamp, stamp))
        if rng.random() < 0.05:
            os.chmod(path, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        drawings += drawing and not hidden
    return drawings


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--size", choices=SIZES)
    parser.add_argument("--files", type=int)
    parser.add_argument("--folders", type=int)
    parser.add_argument("--per-folder", type=int, help="exactly this many files in every folder")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--stamps", choices=["varied", "shared", "half"], default="varied")
    args = parser.parse_args()
    if args.size:
        files, folders, per_folder = SIZES[args.size]
    else:
        per_folder = args.per_folder
        folders = args.folders
        files = folders * per_folder if per_folder and folders else args.files
    if not files or not folders:
        parser.error("give --size, or --files and --folders, or --folders and --per-folder")

    rng = random.Random(args.seed)
    os.makedirs(args.root, exist_ok=True)
    paths = make_folders(rng, args.root, folders)
    drawings = make_files(rng, args.root, paths, files, args.stamps, per_folder)
    print(f"{args.root}: {folders} folders, {files} files, {drawings} visible drawings, {args.stamps} stamps")


if __name__ == "__main__":
    main()
