#!/usr/bin/env python3
"""Measures how long the host stops a busy thread: the noise under every wait figure.

usage: bench/host_stalls.py [--loops N] [--seconds S]

Runs N processes (default: one per core) that each read the clock in a tight loop for S
seconds and prints, for each, the longest gap between two readings and how many gaps
were over 20 and over 50 ms. On a quiet machine the longest gap is a millisecond or two;
a virtual machine whose cores are all busy may stop one for tens of milliseconds, which a
program's longest wait for a message then counts too.
"""
import argparse
import multiprocessing
import os
import time


def longest_gap(seconds, answers):
    end = time.perf_counter() + seconds
    last = time.perf_counter()
    longest, over20, over50 = 0.0, 0, 0
    while last < end:
        now = time.perf_counter()
        gap = now - last
        longest = max(longest, gap)
        over20 += gap > 0.020
        over50 += gap > 0.050
        last = now
    answers.put((longest, over20, over50))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--loops", type=int, default=os.cpu_count())
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    answers = multiprocessing.Queue()
    loops = [multiprocessing.Process(target=longest_gap, args=(args.seconds, answers)) for _ in range(args.loops)]
    for loop in loops:
        loop.start()
    for _ in loops:
        longest, over20, over50 = answers.get()
        print(f"longest gap {longest * 1000:.1f} ms, over 20 ms: {over20}, over 50 ms: {over50}")
    for loop in loops:
        loop.join()


if __name__ == "__main__":
    main()
