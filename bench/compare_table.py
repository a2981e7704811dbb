#!/usr/bin/env python3
"""Prints the tables of bench/compare.sh from its measurements.

Usage: compare_table.py RESULTS.tsv INSTRUCTIONS.tsv

RESULTS.tsv has one line per run (size, bytes, tool, run, wall seconds, peak KiB, GNU
time's elapsed seconds); INSTRUCTIONS.tsv one line per tool (size, bytes, tool,
instructions) and may hold only its header. Medians, not means: a run slowed by another
process on the machine moves a mean but not the median."""
import csv
import statistics
import sys

BASELINE = "xmllint --noout"


def read(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def in_order(rows, key):
    seen = []
    for row in rows:
        if row[key] not in seen:
            seen.append(row[key])
    return seen


def megabytes(size_bytes):
    return f"{int(size_bytes) / 1e6:.1f} MB"


def ratio(value, base):
    return f"{value / base:.2f}" if base else "-"


# Columns of text, left-aligned, then columns of numbers, right-aligned.
def print_table(header, lines, text_columns):
    widths = [max(len(str(cell)) for cell in column) for column in zip(header, *lines)]
    for i, line in enumerate([header] + lines):
        cells = [str(cell).ljust(w) if j < text_columns else str(cell).rjust(w)
                 for j, (cell, w) in enumerate(zip(line, widths))]
        print("  ".join(cells).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))


def timing_table(rows):
    sizes = in_order(rows, "size")
    tools = in_order(rows, "tool")
    runs = {}
    for row in rows:
        runs.setdefault((row["size"], row["tool"]), []).append(row)
    size_bytes = {row["size"]: row["bytes"] for row in rows}
    wall = {key: statistics.median(float(r["wall"]) for r in rs) for key, rs in runs.items()}
    peak = {key: statistics.median(int(r["maxrss_kib"]) for r in rs) / 1024 for key, rs in runs.items()}
    count = max(len(rs) for rs in runs.values())
    print(f"Medians of {count} interleaved runs of each tool; the wall time includes starting the process.")
    print(f"/xmllint: wall time over {BASELINE}'s on the same size. /prev: over the same tool's on the size")
    print("before, each size being twice the one before. /first: over the same tool's on the first size.")
    print()
    lines = []
    for i, size in enumerate(sizes):
        for tool in tools:
            time = wall[(size, tool)]
            previous = wall[(sizes[i - 1], tool)] if i > 0 else None
            lines.append([
                f"{size} ({megabytes(size_bytes[size])})" if tool == tools[0] else "",
                tool,
                f"{time:.3f}",
                f"{peak[(size, tool)]:.1f}",
                ratio(time, wall.get((size, BASELINE))),
                ratio(time, previous) if previous else "",
                ratio(time, wall[(sizes[0], tool)]) if i == len(sizes) - 1 and i > 0 else "",
            ])
    print_table(["size (ops/types)", "tool", "wall s", "peak MiB", "/xmllint", "/prev", "/first"], lines, 2)


def instruction_table(rows):
    if not rows:
        return
    base = next((int(r["instructions"]) for r in rows if r["tool"] == BASELINE), 0)
    print()
    print(f"Instructions under callgrind, {rows[0]['size']} ({megabytes(rows[0]['bytes'])}):")
    print()
    print_table(["tool", "instructions", "/xmllint"],
                [[r["tool"], f"{int(r['instructions']):,}", ratio(int(r["instructions"]), base)] for r in rows], 1)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    timing_table(read(sys.argv[1]))
    instruction_table(read(sys.argv[2]))


if __name__ == "__main__":
    main()
